#include "transferrun.h"

#include "transferworker.h"

TransferRun::TransferRun(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<TransferOutcome>();
}

TransferRun::~TransferRun()
{
    if (!worker)
        return;
    cancel();
    // Joins the lanes' threads.
    worker.reset();
}

void TransferRun::start(const Options &options, const QVector<TransferItem> &items)
{
    qint64 total = 0;
    for (const TransferItem &item : items)
        total += qMax<qint64>(0, item.listedSize);
    counters.bytesTotal = total;
    counters.sizeFiles(items.size());
    counters.bytesPerSecondLimit = qMax<qint64>(0, options.bytesPerSecond);

    targetLock = options.targetLock;
    worker = std::make_unique<TransferWorker>(counters);
    // Emitted on the lanes' threads; queued, the receivers hear them in the order they happened.
    connect(worker.get(), &TransferWorker::fileStarted, this, &TransferRun::fileStarted, Qt::QueuedConnection);
    connect(worker.get(), &TransferWorker::fileFinished, this, &TransferRun::fileFinished, Qt::QueuedConnection);
    connect(worker.get(), &TransferWorker::finished, this, &TransferRun::workerFinished, Qt::QueuedConnection);
    connect(worker.get(), &TransferWorker::serverNotice, this, &TransferRun::serverNotice, Qt::QueuedConnection);
    worker->start(options.targetFolder, options.parallel, options.cleanup, options.servers, items, options.packages);
}

void TransferRun::cancel()
{
    if (!worker || counters.cancelled.exchange(true))
        return;
    worker->cancel();
}

void TransferRun::setRateLimit(qint64 bytesPerSecond)
{
    counters.bytesPerSecondLimit = qMax<qint64>(0, bytesPerSecond);
}

QVector<qint64> TransferRun::bytesByServer() const
{
    return worker ? worker->bytesByServer() : QVector<qint64>();
}

void TransferRun::workerFinished(bool cancelled)
{
    // No file is being written any more: the target is the caller's again now, not only once
    // this object is deleted, which for a run let go of happens at some later turn of the loop.
    targetLock.reset();
    emit finished(cancelled);
}
