#include "updateflow.h"

#include "freespace.h"
#include "partialfolder.h"
#include "targetlock.h"
#include "transferlist.h"
#include "transferrun.h"
#include "volumetraits.h"

#include <QCoreApplication>

namespace {

// The transfer figures are counters to be read; this is how often they are sent.
constexpr int ProgressIntervalMs = 100;

QString updateStepText(const char *text)
{
    return QCoreApplication::translate("UpdateStep", text);
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

} // namespace

UpdateFlow::UpdateFlow(QObject *parent) : QObject(parent)
{
    progressTimer.setInterval(ProgressIntervalMs);
    connect(&progressTimer, &QTimer::timeout, this, [this] { emit progress(figures()); });
}

UpdateFlow::~UpdateFlow()
{
    joinPreparation();
    delete transfers;
}

std::shared_ptr<TargetLock> UpdateFlow::lockTarget(const QString &targetFolder, QString *problem)
{
    auto lock = std::make_shared<TargetLock>(targetFolder);
    switch (lock->tryLock()) {
    case TargetLock::State::Held:
        return lock;
    case TargetLock::State::HeldByAnother:
        *problem = updateStepText(QT_TRANSLATE_NOOP("UpdateStep", "Another update of %1 is running.")).arg(targetFolder);
        break;
    case TargetLock::State::Unavailable:
        *problem = updateStepText(QT_TRANSLATE_NOOP("UpdateStep", "Error: Cannot lock the target folder %1: %2")).arg(targetFolder, lock->problem());
        break;
    }
    return nullptr;
}

void UpdateFlow::start(const Request &runRequest)
{
    releaseTransfers();
    request = runRequest;
    outcome = Outcome();
    filesDone = 0;
    lastFigures = Figures();
    items.clear();
    cancelled = false;
    running = true;
    ++runNumber;
    QString lockProblem;
    if (!request.targetLock)
        request.targetLock = lockTarget(request.targetFolder, &lockProblem);
    if (!request.targetLock) {
        // Sent from the event loop, as everything else the flow says.
        QMetaObject::invokeMethod(this, [this, lockProblem, run = runNumber] {
            if (run != runNumber)
                return;
            emit problem({lockProblem});
            end(Outcome::End::NotStarted);
        }, Qt::QueuedConnection);
        return;
    }
    prepare();
}

void UpdateFlow::prepare()
{
    joinPreparation();
    preparation = std::thread([this, run = runNumber, entries = request.entries, packages = request.packages,
                               folder = request.targetFolder, server = request.server,
                               deletes = request.deleteEntries, signedFiles = request.signedFiles] {
        const NameCase nameCase = VolumeTraits::nameCaseOf(folder);
        const CleanupPlan preparedPlan(folder, TransferList::relativePaths(deletes),
                                       TransferList::relativePaths(entries), nameCase);
        const QVector<TransferItem> preparedItems = TransferList::build(entries, packages, folder, server, nameCase, signedFiles);
        // Dropped unseen if the flow goes first; its destructor waits for this thread.
        QMetaObject::invokeMethod(this, [this, run, preparedPlan, preparedItems] {
            prepared(run, preparedPlan, preparedItems);
        }, Qt::QueuedConnection);
    });
}

void UpdateFlow::joinPreparation()
{
    if (preparation.joinable())
        preparation.join();
}

void UpdateFlow::prepared(int run, const CleanupPlan &preparedPlan, const QVector<TransferItem> &preparedItems)
{
    joinPreparation();
    if (run != runNumber || !running)
        return;
    if (cancelled) {
        end(Outcome::End::Cancelled);
        return;
    }
    plan = preparedPlan;
    items = preparedItems;
    if (!enoughFreeSpace()) {
        end(Outcome::End::NotStarted);
        return;
    }
    emit transfersStarted(items.size(), TransferList::listedBytes(items));
    if (items.isEmpty()) {
        end(Outcome::End::Done);
        return;
    }
    startTransfers();
}

bool UpdateFlow::enoughFreeSpace()
{
    const qint64 needed = TransferList::bytesToWrite(items);
    const qint64 available = FreeSpace::available(request.targetFolder);
    if (available < 0 || needed <= available)
        return true;
    emit problem({updateStepText(QT_TRANSLATE_NOOP("UpdateStep", "Error: Not enough free space in %1: %2 MB needed, %3 MB free."))
                      .arg(request.targetFolder, megabytes(needed), megabytes(available))});
    return false;
}

void UpdateFlow::startTransfers()
{
    TransferRun::Options options;
    options.targetFolder = request.targetFolder;
    options.parallel = request.parallel;
    options.bytesPerSecond = request.bytesPerSecond;
    options.cleanup = plan;
    options.targetLock = request.targetLock;
    // A child, so that one still winding down after a cancel is joined when the flow goes.
    transfers = new TransferRun(this);
    connect(transfers, &TransferRun::fileStarted, this, &UpdateFlow::fileStarted);
    connect(transfers, &TransferRun::fileFinished, this, &UpdateFlow::countFinishedFile);
    connect(transfers, &TransferRun::finished, this, &UpdateFlow::transfersFinished);
    transfers->start(options, items);
    progressTimer.start();
}

void UpdateFlow::countFinishedFile(const TransferOutcome &fileOutcome)
{
    ++filesDone;
    outcome.removedFiles += fileOutcome.removedFiles;
    if (fileOutcome.result == TransferOutcome::Result::Placed)
        ++outcome.placedFiles;
    else if (fileOutcome.result == TransferOutcome::Result::Failed)
        ++outcome.failedFiles;
    emit fileFinished(fileOutcome);
}

void UpdateFlow::transfersFinished(bool wasCancelled)
{
    progressTimer.stop();
    end(wasCancelled || cancelled ? Outcome::End::Cancelled : Outcome::End::Done);
}

void UpdateFlow::cancel()
{
    if (!running)
        return;
    cancelled = true;
    if (transfers)
        transfers->cancel();
}

void UpdateFlow::setRateLimit(qint64 bytesPerSecond)
{
    request.bytesPerSecond = bytesPerSecond;
    if (transfers)
        transfers->setRateLimit(bytesPerSecond);
}

UpdateFlow::Figures UpdateFlow::figures() const
{
    if (!transfers)
        return lastFigures;
    Figures now;
    now.bytesDone = transfers->bytesDone();
    now.bytesTotal = transfers->bytesTotal();
    now.bytesReceived = transfers->bytesReceived();
    now.filesDone = filesDone;
    now.filesTotal = items.size();
    return now;
}

void UpdateFlow::end(Outcome::End how)
{
    running = false;
    outcome.end = how;
    lastFigures = figures();
    lastFigures.filesDone = filesDone;
    lastFigures.filesTotal = items.size();
    if (transfers) {
        // Its threads are done: finished() has come.
        transfers->disconnect(this);
        transfers->deleteLater();
        transfers = nullptr;
    }
    if (how == Outcome::End::Done) {
        // What arrived of large files is worth keeping only for a run that was stopped.
        PartialFolder::clear(request.targetFolder);
        outcome.removedFiles += plan.apply();
    }
    // The run winding down keeps its own hold on the target until its threads are done.
    request.targetLock.reset();
    emit finished(outcome);
}

void UpdateFlow::releaseTransfers()
{
    progressTimer.stop();
    if (!transfers)
        return;
    // A cancelled run may still be winding down; it goes once its threads are done.
    transfers->disconnect(this);
    TransferRun *old = transfers;
    transfers = nullptr;
    connect(old, &TransferRun::finished, old, &QObject::deleteLater);
    old->cancel();
}
