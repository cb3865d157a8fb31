/*
 * Runs a list of downloads on a thread of its own. start() creates the worker, moves it to that
 * thread and queues its start there; the worker's signals are passed on as this object's own.
 * cancel() and setRateLimit() write to `counters`, which both sides share.
 */
#include "transferrun.h"

#include "transferworker.h"

TransferRun::TransferRun(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<TransferOutcome>();
    thread.setObjectName(QStringLiteral("Transfers"));
}

TransferRun::~TransferRun()
{
    if (!worker)
        return;
    cancel();
    // The worker is deleted on its own thread, where its replies and managers live.
    QMetaObject::invokeMethod(worker, [this] {
        delete worker;
        thread.quit();
    }, Qt::QueuedConnection);
    // Blocks until the queued call has ended the event loop. That call uses this object, which
    // therefore has to outlive it.
    thread.wait();
}

void TransferRun::start(const Options &options, const QVector<TransferItem> &items)
{
    qint64 total = 0;
    // A negative size counts as 0: sizes of 100, -1 and 50 give 150.
    for (const TransferItem &item : items)
        total += qMax<qint64>(0, item.listedSize);
    counters.bytesTotal = total;
    counters.bytesPerSecondLimit = qMax<qint64>(0, options.bytesPerSecond);

    // Created without a parent, because moveToThread() refuses an object that has one.
    worker = new TransferWorker(counters);
    worker->moveToThread(&thread);
    connect(worker, &TransferWorker::fileStarted, this, &TransferRun::fileStarted);
    connect(worker, &TransferWorker::fileFinished, this, &TransferRun::fileFinished);
    connect(worker, &TransferWorker::finished, this, &TransferRun::finished);
    thread.start();
    QMetaObject::invokeMethod(worker, [worker = worker, options, items] {
        worker->start(options.targetFolder, options.parallel, options.cleanup, items);
    }, Qt::QueuedConnection);
}

void TransferRun::cancel()
{
    // exchange() returns the old flag, so a repeated cancel queues nothing.
    if (!worker || counters.cancelled.exchange(true))
        return;
    QMetaObject::invokeMethod(worker, [worker = worker] { worker->cancel(); }, Qt::QueuedConnection);
}

void TransferRun::setRateLimit(qint64 bytesPerSecond)
{
    counters.bytesPerSecondLimit = qMax<qint64>(0, bytesPerSecond);
}
