/*
 * Runs an update in the window: gathers the selected packages and the last index run's results
 * into a request, starts the flow and turns its signals into message lines, row states and a
 * progress bar. Lines wait in pendingLines, or in orderedLines with one download at a time, and go
 * out with the progress reports. The running flag tells a live run from one that has ended, so
 * that late file reports are dropped. A cancelled or completed run leads to a new index run, while
 * one that did not start only gives the buttons back.
 */
#include "updatestep.h"

#include "indexstep.h"
#include "packagecode.h"
#include "settingskeys.h"
#include "transferoutcome.h"
#include "ui_mainwindow.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>

namespace {

// The rate-limit setting is read again this often (in progress reports, a few a second), so a
// change made while a run goes on applies within a second.
const int RateCheckTicks = 5;

// Some 5 ms of the window's time each.
const int ClosingLinesPerTurn = 1000;

} // namespace

UpdateStep::UpdateStep(QWidget *parent, Ui::MainWindow *ui) : BaseSteps(parent, ui), flow(new UpdateFlow(this))
{
    connect(ui->CancelButton, SIGNAL(pressed()), this, SLOT(CancelSlot()));
    connect(flow, &UpdateFlow::problem, this, &UpdateStep::addMessages);
    connect(flow, &UpdateFlow::switchesFinished, this, &UpdateStep::SetMessage);
    connect(flow, &UpdateFlow::transfersStarted, this, &UpdateStep::transfersStarted);
    connect(flow, &UpdateFlow::fileStarted, this, &UpdateStep::fileStarted);
    connect(flow, &UpdateFlow::fileFinished, this, &UpdateStep::fileFinished);
    connect(flow, &UpdateFlow::progress, this, &UpdateStep::showPending);
    connect(flow, &UpdateFlow::packagesProgressed, this, &UpdateStep::showPackages);
    connect(flow, &UpdateFlow::finished, this, &UpdateStep::flowFinished);
    connect(flow, &UpdateFlow::serverNotice, this, [this](const QString &line) {
        // Waits with the other lines for the next progress report; a notice that comes after the
        // run is dropped.
        if (running)
            pendingLines.append(line);
    });
    connect(this, &UpdateStep::cancelDownloading, flow, &UpdateFlow::cancel);
}

// The flow, a child, waits for the list being made and for the downloads' threads when it goes.
UpdateStep::~UpdateStep() = default;

// Needs a finished index run: the delete entries, signed files and package lines come from
// indexStep, which empties them when it starts again. The pointer is kept because the end of the
// update starts the next index run through it.
void UpdateStep::StartUpdate(QVector<PackageEntry> candidates, IndexStep *indexStep)
{
    ui->CancelButton->setEnabled(true);
    UpdateFlow::Request request;
    {
        QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
        targetFolder = settings.value(SettingsKeys::FolderName).toString();
        // The server from the settings serves alone when the index run names none.
        request.servers = QStringList{settings.value(SettingsKeys::CurServer).toString()};
    }
    // The index run knows which servers serve the index in use; the first gave it.
    if (!indexStep->fileServerList().isEmpty())
        request.servers = indexStep->fileServerList();
    this->indexStep = indexStep;
    failures.clear();
    pendingLines.clear();
    // A fresh object drops lines that an earlier run may have left waiting for a file to end.
    orderedLines = OrderedLines();
    InitProgBar(0, 1, 0, 1);
    request.targetFolder = targetFolder;
    request.entries = std::move(candidates);
    request.packages = selectedPackages();
    request.deleteEntries = indexStep->deleteEntriesList();
    request.signedFiles = indexStep->signedFileList();
    request.packageLines = indexStep->packageLines();
    request.parallel = SettingsKeys::downloadsAtOnce();
    // With several downloads at once, lines are shown as they come instead of by file.
    inFileOrder = request.parallel == 1;
    rateLimit = SettingsKeys::downloadRateLimitBytesPerSecond();
    request.bytesPerSecond = rateLimit;
    // Set before the flow starts, since the handlers ignore what arrives while it is false.
    running = true;
    flow->start(request);
}

// One pass over the table: a collection of thousands of packages must not cost rows times files.
QSet<int> UpdateStep::selectedPackages()
{
    const QTableWidget *table = ui->tableWidget;
    QSet<int> packages;
    packageRows.clear();
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *id = table->item(row, 0);
        const QTableWidgetItem *code = table->item(row, 6);
        // A row counts as selected by its cell in column 0 alone.
        if (!id || !code || !id->isSelected())
            continue;
        const int packageCode = code->text().toInt();
        // Selected packages that are up-to-date or in an unknown state are passed over.
        if (packageCode != PackageCode::OutOfDate && packageCode != PackageCode::Missing)
            continue;
        const int package = id->text().toInt();
        packages.insert(package);
        // Lets showPackages reach the row directly, which holds only as long as the table is not
        // sorted again during the run.
        packageRows.insert(package, row);
    }
    return packages;
}

// Nothing has been touched: the user may index again or try the update once more.
void UpdateStep::runNotStarted()
{
    running = false;
    ui->CancelButton->setEnabled(false);
    ui->PrevButton->setEnabled(true);
    ui->NextButton->setEnabled(true);
}

void UpdateStep::transfersStarted()
{
    // The clock starts with the transfers and not with StartUpdate, so the time spent preparing
    // does not count in the progress figures.
    progress.reset();
    runClock.start();
    ticksSinceRateCheck = 0;
    ui->progressBar->setRange(0, TransferProgress::Scale);
    ui->progressBar->setValue(0);
}

void UpdateStep::fileStarted(int index)
{
    if (!running)
        return;
    const QString line = tr("Updating: %1...").arg(flow->item(index).targetPath);
    if (inFileOrder)
        orderedLines.started(index, line);
    else
        pendingLines.append(line);
}

void UpdateStep::fileFinished(const TransferOutcome &outcome)
{
    if (!running)
        return;
    const bool failed = outcome.result == TransferOutcome::Result::Failed;
    // A file that succeeded is reported too, without lines, because the files after it wait until
    // it is marked as ended.
    if (inFileOrder)
        orderedLines.finished(outcome.index, failed ? outcome.lines : QStringList());
    if (!failed)
        return;
    if (!inFileOrder)
        pendingLines.append(outcome.lines);
    const QString path = flow->item(outcome.index).targetPath;
    const QString server = flow->serverOf(outcome);
    // Kept apart from the running lines, so that EndUpdate can list the failures together at the
    // end.
    failures.append(server.isEmpty() ? tr("Not updated: <%1>; Reason: %2").arg(path, outcome.reason)
                                     : tr("Not updated: <%1>; Reason: %2; Server: %3").arg(path, outcome.reason, server));
}

void UpdateStep::showPackages(const QVector<PackageProgress> &packages)
{
    if (!running)
        return;
    for (const PackageProgress &package : packages) {
        // A package without a remembered row gives row -1, for which the table returns no item,
        // and is skipped.
        QTableWidgetItem *status = ui->tableWidget->item(packageRows.value(package.package, -1), 5);
        if (!status)
            continue;
        // Only the text and colour of column 5 change; the code in column 6 stays as the index run
        // set it.
        switch (package.state) {
        case PackageProgress::State::Waiting:
            status->setText(tr("Waiting"));
            status->setForeground(QColor(Qt::darkGray));
            break;
        case PackageProgress::State::Updating:
            status->setText(tr("Updating %1%").arg(package.percent()));
            status->setForeground(QColor(Qt::darkBlue));
            break;
        case PackageProgress::State::UpToDate:
            status->setText(tr("Up-to-date"));
            status->setForeground(QColor(Qt::darkGreen));
            break;
        case PackageProgress::State::Failed:
            status->setText(tr("Failed"));
            status->setForeground(QColor(Qt::red));
            break;
        }
    }
}

void UpdateStep::flowFinished(const UpdateFlow::Outcome &runOutcome)
{
    // After a cancel the next index run has been started already, so a late end of the flow must
    // not lead to another one.
    if (!running)
        return;
    outcome = runOutcome;
    if (outcome.end == UpdateFlow::Outcome::End::NotStarted)
        runNotStarted();
    else
        EndUpdate();
}

// Runs with each progress report and once more when a run ends or is cancelled, so that lines
// collected since the last report still come out.
void UpdateStep::showPending()
{
    pendingLines.append(orderedLines.take());
    if (!pendingLines.isEmpty()) {
        addMessages(pendingLines);
        pendingLines.clear();
    }
    const UpdateFlow::Figures figures = flow->figures();
    if (figures.filesTotal > 0)
        updateDataReadProgress(figures.bytesDone, figures.bytesTotal);
    // Counts calls, not time: the fifth, tenth and fifteenth call after the transfers start read
    // the setting.
    if (++ticksSinceRateCheck >= RateCheckTicks) {
        ticksSinceRateCheck = 0;
        followRateSetting();
    }
}

void UpdateStep::followRateSetting()
{
    const qint64 setting = SettingsKeys::downloadRateLimitBytesPerSecond();
    // showPending does not test running itself, so a late report could come here after the run;
    // the flow is told only of a change during one.
    if (running && setting != rateLimit) {
        rateLimit = setting;
        flow->setRateLimit(setting);
    }
}

void UpdateStep::updateDataReadProgress(qint64 bytesRead, qint64 totalBytes)
{
    progress.sample(bytesRead, totalBytes, flow->figures().bytesReceived, runClock.elapsed());
    ui->progressBar->setFormat(progress.format());
    ui->progressBar->setValue(progress.value());
}

void UpdateStep::resetProgressText()
{
    // Qt's own percentage format. The index run uses the same bar and would otherwise keep showing
    // the update's text.
    ui->progressBar->setFormat(QStringLiteral("%p%"));
}

void UpdateStep::CancelSlot()
{
    // The button also ends an index run, which takes care of itself.
    if (!running)
        return;
    // takeAll also gives out the lines held behind a file that has not ended, as its end will no
    // longer be shown.
    pendingLines.append(orderedLines.takeAll());
    showPending();
    // Cleared before the flow is told to cancel, so that the file reports this may cause are
    // ignored.
    running = false;
    SetMessage(tr("The operation has been canceled by user!"));
    // The run winding down keeps its own hold on the target until its threads are done; what it
    // still reports is not shown.
    emit cancelDownloading();
    resetProgressText();
    // StartIndex enables this button again for its own run, so it has to come after this line.
    ui->CancelButton->setEnabled(false);
    ui->PrevButton->setEnabled(false);
    ui->NextButton->setEnabled(false);
    // Some files may have been replaced by now, so the rows need a new check.
    indexStep->StartIndex();
}

void UpdateStep::EndUpdate()
{
    // The last waiting lines go out before the closing ones.
    showPending();
    running = false;
    resetProgressText();
    ui->CancelButton->setEnabled(false);
    // Both stay off while the closing lines are shown and the index run goes on; EndIndex then
    // sets them anew.
    ui->PrevButton->setEnabled(false);
    ui->NextButton->setEnabled(false);
    QStringList lines;
    if (outcome.removedFiles > 0)
        lines.append(tr("Cleanup procedure done. Removed %1 files.").arg(outcome.removedFiles));
    lines.append(flow->changeLines());
    lines.append(flow->serverLines());
    if (outcome.failedFiles <= 0) {
        lines.append(tr("Updating process is successfully done!"));
    } else {
        // The reasons come first and the count last, so that the warning ends the report.
        lines.append(failures);
        lines.append(flow->notUpdatedLines());
        lines.append(tr("Warning: Updating process is NOT done! %1 files have NOT been updated for some reasons.")
                         .arg(outcome.failedFiles));
    }
    showClosingLines(lines);
}

// An update of thousands of packages ends with thousands of lines: shown a slice at a time, the
// window keeps answering meanwhile. The index run follows the last of them.
void UpdateStep::showClosingLines(QStringList lines)
{
    // 2500 lines take three turns of 1000, 1000 and 500; the third empties the list and starts the
    // index run.
    const int count = qMin(lines.size(), ClosingLinesPerTurn);
    addMessages(lines.mid(0, count));
    lines.erase(lines.begin(), lines.begin() + count);
    if (lines.isEmpty()) {
        indexStep->StartIndex();
        return;
    }
    // The rest is captured by value, because this call's list is gone when the next turn comes.
    QTimer::singleShot(0, this, [this, lines] { showClosingLines(lines); });
}
