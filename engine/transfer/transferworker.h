#pragma once

#include "packagestaging.h"
#include "packageswitch.h"
#include "ratelimit.h"
#include "serverpool.h"
#include "transfercontext.h"
#include "transferitem.h"
#include "transferoutcome.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QVector>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;
class TransferLane;
struct TransferCounters;

// What hands the files of a run to its lanes: it starts them in list order with up to `parallel`
// downloading, each on a lane with a connection to spare, and reports each start and each end.
// The lanes' shares of connections add up to `parallel`, so that many downloads at once also
// means that many connections to the server at most. Over HTTP/2 a connection carries many
// downloads at once, and a lane whose server answers that way gets that many more. Its methods may be called from any thread;
// one lock keeps the order of starts and the counts, and the signals are emitted under it, so a
// receiver on another thread hears them in the order they happened.
class TransferWorker : public QObject
{
    Q_OBJECT

public:
    explicit TransferWorker(TransferCounters &counters, QObject *parent = nullptr);
    // Stops the lanes and waits for their threads; nothing more is reported.
    ~TransferWorker() override;

    void start(const QString &targetFolder, int parallel, const CleanupPlan &cleanup,
               const QStringList &servers, const QVector<TransferItem> &items,
               const PackageStaging::Packages &packages);
    void cancel();

    // From a lane, on its thread: one of its files has ended, `wasDownloading` when its body
    // had not all arrived.
    void jobFinished(TransferLane *lane, const QString &stem, const TransferOutcome &outcome,
                     bool wasDownloading);
    // From a lane: a body has all arrived and is being checked, which frees its download (and
    // its connection) for the next file; or a checked one is fetched again.
    void downloadEnded(TransferLane *lane);
    void downloadResumed(TransferLane *lane);
    // From a lane: its connections carry many requests at once (HTTP/2), so it is given that
    // many more downloads, over no more connections.
    void laneMultiplexes(TransferLane *lane);
    // From a lane: what a job has to say of a server (it failed a file, or is no longer used).
    void reportServer(const QString &line);

    // Body bytes received from each server so far, in the order start() was given them.
    QVector<qint64> bytesByServer() const;

signals:
    void fileStarted(int index);
    void fileFinished(const TransferOutcome &outcome);
    void finished(bool cancelled);
    void serverNotice(const QString &line);

private:
    void makeLanes();
    void begin();
    // A file handed to a lane, once the lock is let go.
    struct Start
    {
        TransferLane *lane;
        int index;
        TransferItem item;
        QString stem;
    };
    QVector<Start> fillSlots();
    void dispatch(const QVector<Start> &starts);
    bool refuseBeforeStart(int index, const TransferItem &item);
    TransferLane *laneWithConnectionToSpare() const;
    int downloadCapacity() const;
    QString stemFor(const TransferItem &item);
    void fileEnded(const TransferOutcome &outcome, const QString &stem);
    void settle(const PackageStaging::Ended &ended);
    void release(const PackageStaging::Ended &ended, TransferOutcome::Result result);
    void startSwitch(const PackageStaging::Ended &ended);
    PackageSwitch::Outcome switchWhole(SwitchJournal journal, const QStringList &deletePaths);
    // `tried` is empty for a package that did not switch for a cancel.
    void switchEnded(const PackageStaging::Ended &ended, const std::optional<PackageSwitch::Outcome> &tried);
    void endIfDone();

    TransferCounters &counters;
    RateLimit rateLimit;
    TransferContext context;
    std::unique_ptr<ServerPool> serverPool;
    // After the context, so that it is gone, and its tasks done, before the context goes.
    QThreadPool placingPool;
    // Where packages switch: their syncs wait for the disk, which must not hold up the checks of
    // bodies that arrive meanwhile.
    QThreadPool switchPool;
    std::mutex mutex;
    QVector<TransferItem> items;
    PackageStaging staging;
    QSet<QString> keepStaged;
    // Packages being switched on the pool: the run ends only after them.
    int switching = 0;
    int next = 0;
    int parallel = 1;
    // Files started and not ended, and those of them still downloading: up to `parallel`
    // download while a few more are checked and placed.
    int active = 0;
    int downloading = 0;
    std::vector<std::unique_ptr<QThread>> threads;
    QVector<TransferLane *> lanes;
    // A lane's share of the connections, how many downloads each of them carries at once, and its
    // files whose bodies are still on their way: only those hold a connection.
    struct LaneLoad
    {
        int connections = 0;
        int perConnection = 1;
        int downloading = 0;
        int capacity() const { return connections * perConnection; }
    };
    QHash<TransferLane *, LaneLoad> loads;
    QSet<QString> stemsInUse;
    bool ended = false;
    bool closing = false;
};
