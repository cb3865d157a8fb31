/*
 * Carries one update from the disk space check to the exit code. start() gives up when space is
 * short, goes straight to end() when the list is empty, and otherwise hands the items to a
 * TransferRun whose signals drive the rest. Each outcome updates the counters behind the progress
 * line and the summary. Nothing resets those counters, so an object serves a single start().
 */
#include "syncupdate.h"

#include "exitcode.h"
#include "freespace.h"
#include "partialfolder.h"
#include "syncoutput.h"
#include "transferlist.h"

#include <QCoreApplication>

namespace {

// The transfer figures are counters to be read; this is how often the progress line reads them.
constexpr int ProgressIntervalMs = 100;

} // namespace

SyncUpdate::SyncUpdate(SyncOutput &output, QObject *parent)
    : QObject(parent)
    , output(output)
{
    progressTimer.setInterval(ProgressIntervalMs);
    connect(&progressTimer, &QTimer::timeout, this, [this] { showProgress(); });
}

void SyncUpdate::start(const Options &updateOptions, const QVector<TransferItem> &updateItems)
{
    options = updateOptions;
    items = updateItems;
    // This path skips end(), so the problem is printed without a summary and no clean-up is
    // applied.
    if (!enoughFreeSpace()) {
        // Ended from the event loop, like every other run, never from inside start().
        QMetaObject::invokeMethod(this, [this] { emit finished(ExitCode::FilesFailed); },
                                  Qt::QueuedConnection);
        return;
    }
    output.updateStarted(items.size(), TransferList::listedBytes(items));
    if (items.isEmpty()) {
        // Nothing to fetch, yet the delete index still applies and no partial download is kept.
        PartialFolder::clear(options.targetFolder);
        QMetaObject::invokeMethod(this, &SyncUpdate::end, Qt::QueuedConnection);
        return;
    }
    TransferRun::Options runOptions;
    runOptions.targetFolder = options.targetFolder;
    runOptions.parallel = options.parallel;
    runOptions.bytesPerSecond = options.bytesPerSecond;
    runOptions.cleanup = options.cleanup;
    run = new TransferRun(this);
    // Connected before the run starts, so that an outcome reported during its start is not missed.
    connect(run, &TransferRun::fileFinished, this, &SyncUpdate::fileFinished);
    connect(run, &TransferRun::finished, this, &SyncUpdate::transfersFinished);
    run->start(runOptions, items);
    progressTimer.start();
    showProgress(true);
}

void SyncUpdate::cancel()
{
    // The flag matters without a run too: if end() is still queued for an empty list, it will skip
    // the clean-up.
    cancelled = true;
    if (run)
        run->cancel();
}

bool SyncUpdate::enoughFreeSpace() const
{
    const qint64 needed = TransferList::bytesToWrite(items);
    const qint64 available = FreeSpace::available(options.targetFolder);
    // A negative figure does not block the update, and needing exactly what is free is enough.
    if (available < 0 || needed <= available)
        return true;
    const auto megabytes = [](qint64 bytes) {
        return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
    };
    output.problem({QCoreApplication::translate("UpdateStep",
                                                "Error: Not enough free space in %1: %2 MB "
                                                "needed, %3 MB free.")
                        .arg(options.targetFolder, megabytes(needed), megabytes(available))});
    return false;
}

void SyncUpdate::fileFinished(const TransferOutcome &outcome)
{
    // Failed and cancelled files count as done as well; only the switch below tells them apart.
    ++filesDone;
    removedFiles += outcome.removedFiles;
    switch (outcome.result) {
    case TransferOutcome::Result::Placed:
        ++placedFiles;
        break;
    case TransferOutcome::Result::Failed:
        ++failedFiles;
        // The index refers to the list handed to the run, so items must not change while it is
        // going.
        output.fileFailed(items.at(outcome.index).relativePath, outcome.lines);
        break;
    case TransferOutcome::Result::Cancelled:
        break;
    }
}

void SyncUpdate::showProgress(bool force)
{
    // Needs an existing run, which is why the timer starts only after start() has created one.
    SyncOutput::TransferFigures figures;
    figures.bytesDone = run->bytesDone();
    figures.bytesTotal = run->bytesTotal();
    figures.bytesReceived = run->bytesReceived();
    figures.filesDone = filesDone;
    figures.filesTotal = items.size();
    output.progress(figures, force);
}

void SyncUpdate::transfersFinished()
{
    // Stopped first, so that no timer tick prints progress after endProgress().
    progressTimer.stop();
    showProgress(true);
    output.endProgress();
    end();
}

void SyncUpdate::end()
{
    if (!cancelled)
        removedFiles += options.cleanup.apply();
    output.updateSummary(placedFiles, failedFiles, removedFiles);
    // Only failed files change the exit code; a cancel without failures still reports Done.
    emit finished(failedFiles > 0 ? ExitCode::FilesFailed : ExitCode::Done);
}
