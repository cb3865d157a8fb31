/*
 * Drives an index run through its phases. startRun reads the settings, empties the old results and
 * hands a request to the flow, whose signals bring back progress, a failure or the finished check.
 * checkFinished takes the result over and fills the table in short slices through queued calls,
 * after which EndIndex reports the totals and sets the buttons. The phase is the state these steps
 * share, and it lets a queued call notice that its run was stopped. The results stay in the
 * members until the next run starts, for the update and the removal to read.
 */
#include "indexstep.h"

#include "megabytes.h"
#include "packageadditionalinfo.h"
#include "packagecode.h"
#include "settingskeys.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>

namespace {

// The progress bar repaints at this interval while files are checked; the window is never
// blocked for longer by the rows shown in one go.
constexpr int ProgressIntervalMs = 50;
constexpr qint64 RowSliceMs = 20;
// Byte counts are scaled to this range because the bar takes an int, which a large collection's
// bytes would exceed.
constexpr int ProgressSteps = 1000;

} // namespace

IndexStep::IndexStep(QWidget *parent, Ui::MainWindow *ui, PackageAdditionalInfo *infoDialog)
    : BaseSteps(parent, ui), infoDialog(infoDialog), flow(new IndexFlow(this))
{
    connect(flow, &IndexFlow::downloadProgress, this, &IndexStep::showDownloadProgress);
    connect(flow, &IndexFlow::failed, this, &IndexStep::runFailed);
    connect(flow, &IndexFlow::checkStarted, this, &IndexStep::ParseIndexFiles);
    connect(flow, &IndexFlow::checkProgress, this, &IndexStep::showCheckProgress);
    connect(flow, &IndexFlow::finished, this, &IndexStep::checkFinished);
    connect(flow, &IndexFlow::serverLine, this, &IndexStep::SetMessage);
    // EndIndex emits cancelAll however a run ends, so this also reaches the flow after a success.
    connect(this, &IndexStep::cancelAll, flow, &IndexFlow::abortDownloads);
    // The update run listens to the same button and acts only while an update goes on; this one
    // only while an index run does.
    connect(ui->CancelButton, &QPushButton::pressed, this, &IndexStep::CancelIndexSlot);
}

// The flow, a child, ends a check in progress at once when it goes: nothing goes on hashing once
// the window is gone.
IndexStep::~IndexStep() = default;

void IndexStep::StartIndex()
{
    startRun(CollectionCheck::CacheUse::Trust);
}

void IndexStep::StartVerifiedIndex()
{
    startRun(CollectionCheck::CacheUse::Ignore);
}

// Can be called in any phase, as a run still going is stopped first. Folder and server are read
// once and kept, because EndIndex compares them with the settings as they are by then.
void IndexStep::startRun(CollectionCheck::CacheUse use)
{
    stopRun();
    cacheUse = use;
    infoDialog->requestStopAction();
    QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    targetFolder = settings.value(SettingsKeys::FolderName).toString();

    upToDateBytes = 0;
    listedBytes = 0;
    outstandingBytes = 0;
    // The old results go before the first download, so the accessors return empty lists until
    // checkFinished fills them again.
    entries.clear();
    deleteEntries.clear();
    signedFiles.clear();
    fileServers.clear();
    packages.clear();
    InitProgBar(0, 1, 0, 1);

    server = settings.value(SettingsKeys::CurServer).toString();
    indexUrl = server + settings.value(SettingsKeys::IndexFile).toString();
    deleteIndexUrl = server + settings.value(SettingsKeys::IndexForDelFile).toString();
    SetMessage(tr("Downloading the index files from the server \"%1\" ...")
                   .arg(QUrl(indexUrl).host(QUrl::FullyDecoded)));

    // showCombinedProgress adds up both downloads, so a figure left from an earlier run would be
    // counted into this one.
    indexReceived = indexTotal = deleteReceived = deleteTotal = 0;
    phase = Phase::Downloading;
    ui->CancelButton->setEnabled(true);
    IndexFlow::Request request;
    request.server = server;
    request.publicKey = SettingsKeys::serverPublicKey(settings, SettingsKeys::activeServerNumber(settings));
    // Address and key are looked up under the same number, which keeps each server paired with its
    // own key.
    for (int number : SettingsKeys::otherServerNumbers(settings, server))
        request.otherServers.append({SettingsKeys::serverAddress(settings, number), SettingsKeys::serverPublicKey(settings, number)});
    request.indexFileName = settings.value(SettingsKeys::IndexFile).toString();
    request.deleteIndexFileName = settings.value(SettingsKeys::IndexForDelFile).toString();
    // The local copies are named by constants, independent of the file names the settings give for
    // the server.
    request.indexPath = getIndexFilePath();
    request.deleteIndexPath = getIndexForDelFilePath();
    request.targetFolder = targetFolder;
    request.cacheUse = cacheUse;
    request.progressIntervalMs = ProgressIntervalMs;
    flow->start(request);
}

// Dropping the waiting rows and going to Idle makes a queued showNextRows or sortRowsAndEnd return
// without touching the table. It reports nothing itself; the callers decide what follows.
void IndexStep::stopRun()
{
    flow->cancel();
    packagesToShow.clear();
    phase = Phase::Idle;
}

void IndexStep::CancelIndexSlot()
{
    if (phase == Phase::Idle)
        return;
    // Read before stopRun, which resets the phase. During the downloads the table has not been
    // emptied yet, so rows of an earlier run are left alone.
    const bool tableFilled = phase == Phase::Checking || phase == Phase::ShowingRows;
    stopRun();
    // Rows without their status would look like results; a cancelled run shows none.
    if (tableFilled) {
        ui->tableWidget->clearContents();
        ui->tableWidget->setRowCount(0);
    }
    EndIndex(0);
}

// Creates the folder, with its parents, when it is not there. The result ends with the separator,
// so callers append a file name directly.
QString IndexStep::localIndexFolder() const
{
    const QString folder = QDir::homePath() + separator + QStringLiteral(".config") + separator
                           + QStringLiteral("Vireo-Updater") + separator;
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    return folder;
}

QString IndexStep::getIndexFilePath()
{
    return localIndexFolder() + QLatin1String(SettingsKeys::IndexFileName);
}

QString IndexStep::getIndexForDelFilePath()
{
    return localIndexFolder() + QLatin1String(SettingsKeys::IndexForDelFileName);
}

void IndexStep::runFailed(const IndexFlow::Failure &failure)
{
    // The details go first, so that the general line from EndIndex closes the report.
    addMessages(failure.lines);
    EndIndex(0);
}

void IndexStep::showDownloadProgress(IndexDownload::Copy copy, qint64 received, qint64 total)
{
    if (copy == IndexDownload::IndexCopy)
        indexDonwloadProgress(received, total);
    else
        delIndexDonwloadProgress(received, total);
}

void IndexStep::indexDonwloadProgress(qint64 bytesRead, qint64 totalBytes)
{
    indexReceived = bytesRead;
    indexTotal = totalBytes;
    showCombinedProgress();
}

void IndexStep::delIndexDonwloadProgress(qint64 bytesRead, qint64 totalBytes)
{
    deleteReceived = bytesRead;
    deleteTotal = totalBytes;
    showCombinedProgress();
}

// Both downloads share one bar: 300 of 1000 bytes and 50 of 200 show as 350 of 1200.
void IndexStep::showCombinedProgress()
{
    // A server that sends no length reports -1; the bar then shows activity instead of a share.
    const qint64 total = qMax(indexTotal, qint64(0)) + qMax(deleteTotal, qint64(0));
    const qint64 received = deleteReceived + indexReceived;
    ui->progressBar->setMaximum(int(qMin(total, qint64(INT_MAX))));
    ui->progressBar->setValue(int(qMin(received, qint64(INT_MAX))));
}

// A nonzero success reports what is left to download and offers the update; zero only says that
// the run did not succeed. Going to Idle first means that a press of "Cancel" from here on is
// ignored.
void IndexStep::EndIndex(int success)
{
    phase = Phase::Idle;
    ui->CancelButton->setEnabled(false);
    if (success) {
        outstandingBytes = listedBytes - upToDateBytes;
        if (outstandingBytes != 0) {
            SetMessage(tr("To make all the packages up-to-date you have to download %1 MB of %2 MB")
                           .arg(megabyteText(outstandingBytes), megabyteText(listedBytes)));
            SetMessage(tr("Select the packages you want to update and click \"Update\"."));
        } else {
            SetMessage(tr("Congratulations! All the packages are fully up-to-date."));
        }
        infoDialog->GetInfoToTable();
        // The results hold for the folder that was checked against the server that was asked;
        // once another folder or server has been chosen, an update must wait for an index run
        // of those.
        const QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
        ui->NextButton->setEnabled(settings.value(SettingsKeys::FolderName).toString() == targetFolder
                                   && settings.value(SettingsKeys::CurServer).toString() == server);
        ui->PrevButton->setEnabled(true);
    } else {
        SetMessage(tr("Cannot get indexing successfully done!"));
        ui->PrevButton->setEnabled(true);
    }
    emit cancelAll();
}

// The flow has read both local copies and checks the collection now.
void IndexStep::ParseIndexFiles()
{
    ui->tableWidget->clearContents();
    ui->tableWidget->setRowCount(0);
    phase = Phase::Checking;
    // From here on the bar counts steps of the check instead of downloaded bytes, which also ends
    // the busy display of a download without a length.
    ui->progressBar->setRange(0, ProgressSteps);
    ui->progressBar->setValue(0);
}

void IndexStep::showCheckProgress(qint64 examinedBytes, qint64 bytesToExamine)
{
    const qint64 done = qBound(qint64(0), examinedBytes, bytesToExamine);
    // Multiplying before dividing keeps the share from being cut to 0: 3,000,000 of 8,000,000
    // bytes give 375 of the 1000 steps. With nothing to examine the value is 0, which avoids a
    // division by zero.
    ui->progressBar->setValue(bytesToExamine > 0 ? int(done * ProgressSteps / bytesToExamine) : 0);
}

void IndexStep::checkFinished()
{
    IndexFlow::Result result = flow->takeResult();
    deleteEntries = std::move(result.deleteEntries);
    signedFiles = std::move(result.signedFiles);
    fileServers = std::move(result.fileServers);
    CollectionCheck::Outcome &outcome = result.check;
    ui->progressBar->setValue(ProgressSteps);
    if (!result.finishedSwitches.isEmpty())
        SetMessage(result.finishedSwitches);
    // Built before the entries and packages are moved out, while the outcome is still whole.
    addMessages(IndexFlow::refusalLines(outcome));
    entries = std::move(outcome.entries);
    listedBytes = outcome.listedBytes;
    upToDateBytes = outcome.upToDateBytes;
    packages = std::move(outcome.packages);
    // This list is used up by showing the rows, while packages stays for the update run.
    packagesToShow = packages;
    rowsShown = 0;
    ui->tableWidget->setRowCount(packagesToShow.size());
    // Must be set before the call below, which returns at once in any other phase.
    phase = Phase::ShowingRows;
    showNextRows();
}

// Fills rows until the slice is used up and then queues itself, so that a press of "Cancel" is
// handled between two slices. rowsShown carries the position from one call to the next. An empty
// list goes straight on to sorting.
void IndexStep::showNextRows()
{
    if (phase != Phase::ShowingRows)
        return;
    QElapsedTimer slice;
    slice.start();
    while (rowsShown < packagesToShow.size() && !slice.hasExpired(RowSliceMs)) {
        const CheckedPackage &package = packagesToShow.at(rowsShown);
        addPackageRow(rowsShown, package.fields);
        setPackageCode(rowsShown, package.code);
        ++rowsShown;
    }
    if (rowsShown < packagesToShow.size()) {
        QTimer::singleShot(0, this, &IndexStep::showNextRows);
        return;
    }
    packagesToShow.clear();
    // Sorting thousands of rows and the end of the run each take a moment of their own.
    QTimer::singleShot(0, this, &IndexStep::sortRowsAndEnd);
}

// Sorting waits until the last row is filled, because rows are filled by position and sorting
// moves them. Afterwards a package is found by the number in column 0, no longer by its row.
void IndexStep::sortRowsAndEnd()
{
    if (phase != Phase::ShowingRows)
        return;
    ui->tableWidget->sortItems(1, Qt::AscendingOrder);
    QTimer::singleShot(0, this, [this] {
        // "Cancel" may come between the sorting and this call; the check keeps a cancelled run
        // from ending a second time as a success.
        if (phase == Phase::ShowingRows)
            EndIndex(1);
    });
}

// Reads fields up to index 5, so a package line must hold at least six.
void IndexStep::addPackageRow(int row, const QStringList &fields)
{
    QTableWidget *table = ui->tableWidget;
    // The position in the unsorted list is the package number, which ties the row to the entries'
    // ids once the table is sorted.
    table->setItem(row, 0, new QTableWidgetItem(QString::asprintf("%i", row)));
    table->setItem(row, 1, new QTableWidgetItem(fields.at(1)));
    table->setItem(row, 2, new QTableWidgetItem(tr("Please wait...")));
    // arg fills the lowest-numbered markers first, so %3 takes field 4 and %4 takes field 5.
    table->setItem(row, 3, new QTableWidgetItem(tr("%3 (%4)").arg(fields.at(4), fields.at(5))));
    table->setItem(row, 4, new QTableWidgetItem(megabyteText(fields.at(2).toFloat())));
}

// Stores the code twice: as coloured text in column 5 for the user, and as a number in column 6,
// which the update and the removal read back. The table owns its items and deletes the one
// replaced, so a row can be set again at any time.
void IndexStep::setPackageCode(int row, int code)
{
    QString text;
    QColor colour;
    switch (code) {
    case PackageCode::UpToDate:
        text = tr("Up-to-date");
        colour = QColor(Qt::darkGreen);
        break;
    case PackageCode::OutOfDate:
        text = tr("Out-of-date");
        colour = QColor(Qt::red);
        break;
    case PackageCode::Missing:
        text = tr("Not installed");
        colour = QColor(Qt::darkRed);
        break;
    default:
        text = tr("Unknown state");
        colour = QColor(Qt::darkGray);
        break;
    }
    auto *status = new QTableWidgetItem();
    status->setData(Qt::DisplayRole, text);
    status->setData(Qt::ForegroundRole, colour);
    ui->tableWidget->setItem(row, 5, status);
    ui->tableWidget->setItem(row, 6, new QTableWidgetItem(QString::asprintf("%i", code)));
}

// Changes the entries and the table together, because an update takes the files from the former
// and the choice of packages from the latter.
void IndexStep::markPackageRemoved(int package)
{
    for (PackageEntry &entry : entries)
        if (entry.id == package)
            entry.state = PackageCode::Missing;
    const QString number = QString::asprintf("%i", package);
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        const QTableWidgetItem *item = ui->tableWidget->item(row, 0);
        if (item && item->text() == number)
            setPackageCode(row, PackageCode::Missing);
    }
}
