#include "updatestep.h"

#include "cleanupplan.h"
#include "freespace.h"
#include "indexstep.h"
#include "packagecode.h"
#include "partialfolder.h"
#include "settingskeys.h"
#include "targetlock.h"
#include "transferitem.h"
#include "transferlist.h"
#include "transferoutcome.h"
#include "transferrun.h"
#include "ui_mainwindow.h"
#include "volumetraits.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>

#include <thread>

namespace {

const int ShowIntervalMs = 100;
// The rate-limit setting is read again this often (in show intervals), so a change made while
// a run goes on applies within a second.
const int RateCheckTicks = 5;
const double Megabyte = 1024.0 * 1024.0;

} // namespace

UpdateStep::UpdateStep(QWidget *parent, Ui::MainWindow *ui) : BaseSteps(parent, ui)
{
    connect(ui->CancelButton, SIGNAL(pressed()), this, SLOT(CancelSlot()));
    showTimer.setInterval(ShowIntervalMs);
    connect(&showTimer, &QTimer::timeout, this, &UpdateStep::showPending);
}

UpdateStep::~UpdateStep()
{
    joinPreparation();
    delete transfers;
}

void UpdateStep::StartUpdate(QVector<PackageEntry> candidates, IndexStep *indexStep)
{
    ui->CancelButton->setEnabled(true);
    {
        QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
        targetFolder = settings.value(SettingsKeys::FolderName).toString();
        serverUrl = settings.value(SettingsKeys::CurServer).toString();
    }
    deleteList.clear();
    this->indexStep = indexStep;
    deleteList = indexStep->deleteEntriesList();
    removedCount = 0;
    failedCount = 0;
    failures.clear();
    pendingLines.clear();
    InitProgBar(0, 1, 0, 1);
    if (!takeTargetLock()) {
        runNotStarted();
        return;
    }
    running = true;
    prepareTransfers(candidates);
}

bool UpdateStep::takeTargetLock()
{
    targetLock = std::make_shared<TargetLock>(targetFolder);
    switch (targetLock->tryLock()) {
    case TargetLock::State::Held:
        return true;
    case TargetLock::State::HeldByAnother:
        SetMessage(tr("Another update of %1 is running.").arg(targetFolder));
        break;
    case TargetLock::State::Unavailable:
        SetMessage(tr("Error: Cannot lock the target folder %1: %2").arg(targetFolder, targetLock->problem()));
        break;
    }
    targetLock.reset();
    return false;
}

// Nothing has been touched: the user may index again or try the update once more.
void UpdateStep::runNotStarted()
{
    running = false;
    queued.clear();
    targetLock.reset();
    ui->CancelButton->setEnabled(false);
    ui->PrevButton->setEnabled(true);
    ui->NextButton->setEnabled(true);
}

void UpdateStep::prepareTransfers(const QVector<PackageEntry> &candidates)
{
    joinPreparation();
    const int run = ++runNumber;
    preparation = std::thread([this, run, candidates, packages = selectedPackages(), folder = targetFolder,
                               server = serverUrl, deletes = deleteList] {
        const NameCase nameCase = VolumeTraits::nameCaseOf(folder);
        const CleanupPlan preparedPlan(folder, TransferList::relativePaths(deletes),
                                       TransferList::relativePaths(candidates), nameCase);
        const QVector<TransferItem> items = TransferList::build(candidates, packages, folder, server, nameCase);
        // Dropped unseen if this object goes first; its destructor waits for this thread.
        QMetaObject::invokeMethod(this, [this, run, preparedPlan, items] {
            transfersPrepared(run, preparedPlan, items);
        }, Qt::QueuedConnection);
    });
}

void UpdateStep::transfersPrepared(int run, const CleanupPlan &preparedPlan, const QVector<TransferItem> &items)
{
    joinPreparation();
    if (run != runNumber || !running)
        return;
    plan = preparedPlan;
    queued = items;
    if (queued.isEmpty()) {
        EndUpdate();
        return;
    }
    startTransfers();
}

void UpdateStep::joinPreparation()
{
    if (preparation.joinable())
        preparation.join();
}

// One pass over the table: a collection of thousands of packages must not cost rows times files.
QSet<int> UpdateStep::selectedPackages() const
{
    const QTableWidget *table = ui->tableWidget;
    QSet<int> packages;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *id = table->item(row, 0);
        const QTableWidgetItem *code = table->item(row, 6);
        if (!id || !code || !id->isSelected())
            continue;
        const int packageCode = code->text().toInt();
        if (packageCode == PackageCode::OutOfDate || packageCode == PackageCode::Missing)
            packages.insert(id->text().toInt());
    }
    return packages;
}

void UpdateStep::startTransfers()
{
    targetPaths.clear();
    for (const TransferItem &item : qAsConst(queued))
        targetPaths.append(item.targetPath);
    if (!enoughFreeSpace()) {
        runNotStarted();
        return;
    }

    TransferRun::Options options;
    options.targetFolder = targetFolder;
    options.parallel = SettingsKeys::downloadsAtOnce();
    inFileOrder = options.parallel == 1;
    orderedLines = OrderedLines();
    rateLimit = SettingsKeys::downloadRateLimitBytesPerSecond();
    options.bytesPerSecond = rateLimit;
    options.cleanup = plan;
    options.targetLock = targetLock;

    releaseTransfers();
    // A child, so that one still winding down after a cancel is joined when the window goes.
    transfers = new TransferRun(this);
    connect(transfers, &TransferRun::fileStarted, this, &UpdateStep::fileStarted);
    connect(transfers, &TransferRun::fileFinished, this, &UpdateStep::fileFinished);
    connect(transfers, &TransferRun::finished, this, &UpdateStep::transfersFinished);
    connect(this, &UpdateStep::cancelDownloading, transfers, &TransferRun::cancel);

    progress.reset();
    runClock.start();
    ticksSinceRateCheck = 0;
    ui->progressBar->setRange(0, TransferProgress::Scale);
    ui->progressBar->setValue(0);
    showTimer.start();
    transfers->start(options, queued);
    queued.clear();
}

bool UpdateStep::enoughFreeSpace()
{
    const qint64 needed = TransferList::bytesToWrite(queued);
    const qint64 available = FreeSpace::available(targetFolder);
    if (available < 0 || needed <= available)
        return true;
    SetMessage(tr("Error: Not enough free space in %1: %2 MB needed, %3 MB free.")
                   .arg(targetFolder)
                   .arg(QString::number(double(needed) / Megabyte, 'f', 1))
                   .arg(QString::number(double(available) / Megabyte, 'f', 1)));
    return false;
}

void UpdateStep::fileStarted(int index)
{
    if (!running)
        return;
    const QString line = tr("Updating: %1...").arg(targetPaths.value(index));
    if (inFileOrder)
        orderedLines.started(index, line);
    else
        pendingLines.append(line);
}

void UpdateStep::fileFinished(const TransferOutcome &outcome)
{
    if (!running)
        return;
    removedCount += outcome.removedFiles;
    const bool failed = outcome.result == TransferOutcome::Result::Failed;
    if (inFileOrder)
        orderedLines.finished(outcome.index, failed ? outcome.lines : QStringList());
    if (!failed)
        return;
    ++failedCount;
    if (!inFileOrder)
        pendingLines.append(outcome.lines);
    failures.append(tr("Not updated: <%1>; Reason: %2").arg(targetPaths.value(outcome.index), outcome.reason));
}

void UpdateStep::transfersFinished(bool cancelled)
{
    if (!running || cancelled)
        return;
    EndUpdate();
}

void UpdateStep::showPending()
{
    pendingLines.append(orderedLines.take());
    if (!pendingLines.isEmpty()) {
        addMessages(pendingLines);
        pendingLines.clear();
    }
    if (transfers)
        updateDataReadProgress(transfers->bytesDone(), transfers->bytesTotal());
    if (++ticksSinceRateCheck >= RateCheckTicks) {
        ticksSinceRateCheck = 0;
        followRateSetting();
    }
}

void UpdateStep::followRateSetting()
{
    const qint64 setting = SettingsKeys::downloadRateLimitBytesPerSecond();
    if (transfers && setting != rateLimit) {
        rateLimit = setting;
        transfers->setRateLimit(setting);
    }
}

void UpdateStep::updateDataReadProgress(qint64 bytesRead, qint64 totalBytes)
{
    if (!transfers)
        return;
    progress.sample(bytesRead, totalBytes, transfers->bytesReceived(), runClock.elapsed());
    ui->progressBar->setFormat(progress.format());
    ui->progressBar->setValue(progress.value());
}

void UpdateStep::resetProgressText()
{
    ui->progressBar->setFormat(QStringLiteral("%p%"));
}

void UpdateStep::releaseTransfers()
{
    if (!transfers)
        return;
    // A cancelled run may still be winding down; it goes once its thread is done.
    transfers->disconnect(this);
    disconnect(this, nullptr, transfers, nullptr);
    TransferRun *old = transfers;
    transfers = nullptr;
    connect(old, &TransferRun::finished, old, &QObject::deleteLater);
    old->cancel();
}

void UpdateStep::CancelSlot()
{
    // The button also ends an index run, which takes care of itself.
    if (!running)
        return;
    showTimer.stop();
    pendingLines.append(orderedLines.takeAll());
    showPending();
    running = false;
    SetMessage(tr("The operation has been canceled by user!"));
    emit cancelDownloading();
    // The run winding down keeps its own hold on the target until its threads are done.
    releaseTransfers();
    targetLock.reset();
    resetProgressText();
    ui->CancelButton->setEnabled(false);
    ui->PrevButton->setEnabled(false);
    ui->NextButton->setEnabled(false);
    indexStep->StartIndex();
}

void UpdateStep::EndUpdate()
{
    showTimer.stop();
    showPending();
    running = false;
    resetProgressText();
    if (transfers) {
        transfers->disconnect(this);
        transfers->deleteLater();
        transfers = nullptr;
    }
    PartialFolder::clear(targetFolder);
    for (const PackageEntry &entry : qAsConst(deleteList))
        removePath(entry.fields.value(1));
    if (removedCount > 0)
        SetMessage(tr("Cleanup procedure done. Removed %1 files.").arg(removedCount));
    if (failedCount <= 0) {
        SetMessage(tr("Updating process is successfully done!"));
    } else {
        for (const QString &line : qAsConst(failures))
            SetMessage(line);
        SetMessage(tr("Warning: Updating process is NOT done! %1 files have NOT been updated for some reasons.")
                       .arg(failedCount));
    }
    targetLock.reset();
    ui->CancelButton->setEnabled(false);
    ui->PrevButton->setEnabled(false);
    ui->NextButton->setEnabled(false);
    indexStep->StartIndex();
}

bool UpdateStep::removePath(QString relativePath)
{
    return plan.removePath(relativePath, &removedCount);
}
