#pragma once

#include "cleanupplan.h"
#include "packagestaging.h"
#include "transfercounters.h"
#include "transferitem.h"
#include "transferoutcome.h"

#include <QObject>
#include <QVector>

#include <memory>

class TargetLock;
class TransferWorker;

// The downloads of one update run, on threads of their own (never the caller's). Files start in
// list order with up to `parallel` in flight; each is received into the target's partial folder,
// hashed as it arrives, tried again after transient failures (resuming large bodies; first on
// another of the servers when there are several, see ServerPool), checked against its listed
// size and MD5, and staged. When the last file of a package has been staged, the package
// switches whole (see PackageSwitch): its files are renamed into place, what the delete index
// names is cleared out of their way and its delete-index paths removed; the plugin data files,
// which keep their backups, switch as one package of their own. A file is reported only once its
// package has switched or is known not to. The signals arrive queued on the
// thread this object lives on; their order for one file is always fileStarted, then
// fileFinished (a file refused before its start gets only fileFinished).
//
// One object serves one run: start() once, then wait for finished().
class TransferRun : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString targetFolder;
        // The base addresses (each ending in "/") of the servers that serve the index the items
        // were listed from; the items' addresses name the first, and the others serve the same
        // relative paths. Empty: each item from its own address only.
        QStringList servers;
        int parallel = 6;            // 1 to 16
        qint64 bytesPerSecond = 0;   // 0: no limit
        // The delete index and the index's file paths: what may be cleared out of a file's way.
        CleanupPlan cleanup;
        // The packages' names and delete-index paths, and what to keep staged at the end.
        PackageStaging::Packages packages;
        // The caller's hold on the target, kept until no file of the run is written any more
        // (finished() or the end of this object): a caller that lets go of a cancelled run while
        // it winds down keeps the target to itself until then.
        std::shared_ptr<const TargetLock> targetLock;
    };

    explicit TransferRun(QObject *parent = nullptr);
    // Cancels what is still running and waits for the threads.
    ~TransferRun() override;

    void start(const Options &options, const QVector<TransferItem> &items);
    // Returns at once; downloads in flight stop within a few milliseconds, and finished(true)
    // follows. What arrived of large bodies stays in the partial folder for a later run.
    void cancel();
    // Thread-safe; applies from the next read on.
    void setRateLimit(qint64 bytesPerSecond);

    // Thread-safe snapshot: bytes done of the listed bytes of the run, and all bytes received.
    qint64 bytesDone() const { return counters.bytesDone; }
    qint64 bytesTotal() const { return counters.bytesTotal; }
    qint64 bytesReceived() const { return counters.bytesReceived; }
    // The same share for one file, by its position in the list given to start().
    qint64 fileBytesDone(int index) const { return counters.fileDone(index); }
    // Thread-safe: body bytes received from each of Options::servers so far, retries included.
    QVector<qint64> bytesByServer() const;

signals:
    void fileStarted(int index);
    void fileFinished(const TransferOutcome &outcome);
    // After the last file; not cancelled: the partial folder has been emptied of all but what
    // Options::packages keeps.
    void finished(bool cancelled);
    // A line on a server: a file it failed is fetched from another one, or it is dropped.
    void serverNotice(const QString &line);

private:
    void workerFinished(bool cancelled);

    TransferCounters counters;
    // Before the worker, so that a run destroyed before it finished lets go of it only once the
    // worker's threads are joined.
    std::shared_ptr<const TargetLock> targetLock;
    std::unique_ptr<TransferWorker> worker;
};
