#include "transferworker.h"

#include "placingrules.h"
#include "placingtask.h"
#include "statcache.h"
#include "transfercounters.h"
#include "transferlane.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

namespace {
// Two downloads share a lane: while one waits for the network the other writes its file, and
// the threads stay few on small machines.
constexpr int DownloadsPerLane = 2;
// Files whose bodies have arrived and wait to be checked and placed, beyond those downloading:
// enough that a large file's last hashing does not hold up the small ones behind it, few enough
// that the bodies kept in memory stay small.
constexpr int PlacingBacklog = 8;
// Downloads in flight on one multiplexed connection: enough that small files behind a long round
// trip keep the link full, few enough that their bodies held in memory stay small.
constexpr int StreamsPerConnection = 32;
// Packages switching at once: while one waits for the disk, the next syncs or renames.
constexpr int SwitchesAtOnce = 4;
} // namespace

TransferWorker::TransferWorker(TransferCounters &counters, QObject *parent)
    : QObject(parent), counters(counters), rateLimit(counters.bytesPerSecondLimit)
{
    context.rateLimit = &rateLimit;
    context.placingPool = &placingPool;
    context.counters = &counters;
}

TransferWorker::~TransferWorker()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        closing = true;
    }
    // Each lane is deleted on its own thread, where its replies and transport live.
    for (int i = 0; i < lanes.size(); ++i) {
        QThread *thread = threads.at(size_t(i)).get();
        QMetaObject::invokeMethod(lanes.at(i), [lane = lanes.at(i), thread] {
            delete lane;
            thread->quit();
        }, Qt::QueuedConnection);
    }
    for (const std::unique_ptr<QThread> &thread : threads)
        thread->wait();
    // A switch still running reports to this object; it ends before the members it uses go.
    switchPool.waitForDone();
}

void TransferWorker::start(const QString &targetFolder, int parallelDownloads, const CleanupPlan &cleanup,
                           const QStringList &servers, const QVector<TransferItem> &list,
                           const PackageStaging::Packages &packages)
{
    serverPool = std::make_unique<ServerPool>(servers);
    context.servers = serverPool.get();
    context.targetFolder = targetFolder;
    context.cleanup = cleanup;
    context.partials = PartialFolder(targetFolder);
    items = list;
    staging.reset(items, packages);
    keepStaged = packages.keep;
    parallel = qBound(1, parallelDownloads, 16);
    makeLanes();
    placingPool.setMaxThreadCount(qBound(2, parallel, 4));
    switchPool.setMaxThreadCount(SwitchesAtOnce);
    // The first files start on a lane, so that no file work and no signal of this object ever
    // happens on the caller's thread.
    QMetaObject::invokeMethod(lanes.constFirst(), [this] { begin(); }, Qt::QueuedConnection);
}

// Each lane gets DownloadsPerLane of the connections, the last one what is left of `parallel`.
void TransferWorker::makeLanes()
{
    for (int first = 0; first < parallel; first += DownloadsPerLane) {
        const int connections = qMin(DownloadsPerLane, parallel - first);
        auto thread = std::make_unique<QThread>();
        thread->setObjectName(QStringLiteral("Transfers %1").arg(lanes.size() + 1));
        auto *lane = new TransferLane(*this, context, connections);
        lane->moveToThread(thread.get());
        thread->start();
        lanes.append(lane);
        LaneLoad load;
        load.connections = connections;
        loads.insert(lane, load);
        threads.push_back(std::move(thread));
    }
}

void TransferWorker::begin()
{
    QVector<Start> starts;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Made once for the run rather than looked at for every file.
        context.partialsReady = context.partials.ensure();
        starts = fillSlots();
        endIfDone();
    }
    dispatch(starts);
}

void TransferWorker::cancel()
{
    counters.cancelled = true;
    for (TransferLane *lane : qAsConst(lanes))
        QMetaObject::invokeMethod(lane, [lane] { lane->cancelAll(); }, Qt::QueuedConnection);
    // Ends the run when nothing was in flight.
    QMetaObject::invokeMethod(lanes.constFirst(), [this] {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!closing)
            endIfDone();
    }, Qt::QueuedConnection);
}

bool TransferWorker::refuseBeforeStart(int index, const TransferItem &item)
{
    TransferOutcome outcome;
    outcome.index = index;
    outcome.result = TransferOutcome::Result::Failed;
    if (!item.refusal.isEmpty()) {
        outcome.lines = item.refusal;
        outcome.reason = QCoreApplication::translate("UpdateStep", "not written");
    } else if (!item.pluginDataFile) {
        // Without the placing lock, which a lane may hold for a while: this is a first look that
        // spares a request, and the way is judged again under the lock before the file is placed.
        const PlacingRules::Way way = PlacingRules::wayTo(context.cleanup, item.relativePath);
        if (!way.blocked)
            return false;
        outcome.lines = QStringList{PlacingTask::writeErrorLine(item.targetPath, way.reason)};
        outcome.reason = way.reason;
    } else {
        return false;
    }
    counters.countDone(index, qMax<qint64>(0, item.listedSize));
    fileEnded(outcome, QString());
    return true;
}

// The lane with the most room to spare. There is always one while fewer download than the lanes
// have room for; a lane whose checked body is fetched again may go over its share for a while, and
// then its transport has that request wait for a connection.
TransferLane *TransferWorker::laneWithConnectionToSpare() const
{
    const auto spare = [this](TransferLane *lane) {
        const LaneLoad load = loads.value(lane);
        return load.capacity() - load.downloading;
    };
    TransferLane *best = lanes.constFirst();
    for (TransferLane *lane : lanes)
        if (spare(lane) > spare(best))
            best = lane;
    return best;
}

int TransferWorker::downloadCapacity() const
{
    int capacity = 0;
    for (const LaneLoad &load : loads)
        capacity += load.capacity();
    return capacity;
}

QString TransferWorker::stemFor(const TransferItem &item)
{
    int instance = 0;
    QString stem = PartialFolder::stemOf(item);
    while (stemsInUse.contains(stem))
        stem = PartialFolder::stemOf(item, ++instance);
    stemsInUse.insert(stem);
    return stem;
}

QVector<TransferWorker::Start> TransferWorker::fillSlots()
{
    QVector<Start> starts;
    const int capacity = downloadCapacity();
    while (!counters.cancelled && !closing && downloading < capacity
           && active < capacity + PlacingBacklog && next < items.size()) {
        const int index = next++;
        const TransferItem &item = items.at(index);
        if (refuseBeforeStart(index, item))
            continue;
        TransferLane *lane = laneWithConnectionToSpare();
        const QString stem = stemFor(item);
        ++active;
        ++downloading;
        ++loads[lane].downloading;
        emit fileStarted(index);
        starts.append({lane, index, item, stem});
    }
    return starts;
}

// Outside the lock, which a lane's start would hold up for others. A file for the lane of this
// thread starts at once: with one download at a time every turn of the event loop between two
// files is time the link stands idle. A file that ends as it starts reports that in a later
// event, so this never nests.
void TransferWorker::dispatch(const QVector<Start> &starts)
{
    for (const Start &start : starts) {
        TransferLane *lane = start.lane;
        if (lane->thread() == QThread::currentThread())
            lane->run(start.index, start.item, start.stem);
        else
            QMetaObject::invokeMethod(lane, [lane, start] { lane->run(start.index, start.item, start.stem); },
                                      Qt::QueuedConnection);
    }
}

void TransferWorker::jobFinished(TransferLane *lane, const QString &stem, const TransferOutcome &outcome,
                                 bool wasDownloading)
{
    QVector<Start> starts;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (closing)
            return;
        --active;
        if (wasDownloading) {
            --downloading;
            --loads[lane].downloading;
        }
        fileEnded(outcome, stem);
        starts = fillSlots();
        endIfDone();
    }
    dispatch(starts);
}

void TransferWorker::downloadEnded(TransferLane *lane)
{
    QVector<Start> starts;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        --downloading;
        --loads[lane].downloading;
        if (!closing)
            starts = fillSlots();
    }
    dispatch(starts);
}

void TransferWorker::downloadResumed(TransferLane *lane)
{
    const std::lock_guard<std::mutex> lock(mutex);
    ++downloading;
    ++loads[lane].downloading;
}

void TransferWorker::laneMultiplexes(TransferLane *lane)
{
    QVector<Start> starts;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        loads[lane].perConnection = StreamsPerConnection;
        if (!closing)
            starts = fillSlots();
    }
    dispatch(starts);
}

void TransferWorker::reportServer(const QString &line)
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (!closing)
        emit serverNotice(line);
}

QVector<qint64> TransferWorker::bytesByServer() const
{
    return serverPool ? serverPool->bytesByServer() : QVector<qint64>();
}

// A file that arrived whole and checked is told only once its package has switched.
void TransferWorker::fileEnded(const TransferOutcome &outcome, const QString &stem)
{
    if (outcome.result != TransferOutcome::Result::Placed) {
        stemsInUse.remove(stem);
        emit fileFinished(outcome);
    }
    PackageStaging::Ended ended;
    if (staging.fileEnded(outcome, stem, &ended))
        settle(ended);
}

void TransferWorker::settle(const PackageStaging::Ended &ended)
{
    if (ended.whole && !counters.cancelled)
        startSwitch(ended);
    else
        release(ended, counters.cancelled ? TransferOutcome::Result::Cancelled : TransferOutcome::Result::Kept);
}

// The held files of a package that does not switch stay staged for a later run.
void TransferWorker::release(const PackageStaging::Ended &ended, TransferOutcome::Result result)
{
    for (const QString &stem : ended.stems)
        stemsInUse.remove(stem);
    for (TransferOutcome outcome : ended.held) {
        outcome.result = result;
        emit fileFinished(outcome);
    }
}

// On a pool of its own: a switch syncs to disk, which may take a moment that no lane, and no
// check of an arrived body, should wait for.
void TransferWorker::startSwitch(const PackageStaging::Ended &ended)
{
    ++switching;
    const SwitchJournal journal = staging.journalOf(ended, context.targetFolder);
    const QStringList deletePaths = staging.deletePathsOf(ended.unit);
    switchPool.start([this, ended, journal, deletePaths] {
        // A cancel that came while the package waited for its turn leaves it staged.
        if (counters.cancelled)
            switchEnded(ended, std::nullopt);
        else
            switchEnded(ended, switchWhole(journal, deletePaths));
    });
}

// What stands in the way is judged, and the delete-index paths the index still needs are left
// out, while no other package moves; the journal then holds all that is left to do. The syncs to
// disk happen outside the lock, so that packages on other threads of the pool move meanwhile.
PackageSwitch::Outcome TransferWorker::switchWhole(SwitchJournal journal, const QStringList &deletePaths)
{
    std::unique_lock<std::mutex> lock(context.placing);
    const QDir root(QDir::cleanPath(context.targetFolder));
    for (const SwitchJournal::File &file : qAsConst(journal.files)) {
        if (file.pluginDataFile)
            continue;
        const PlacingRules::Way way = PlacingRules::wayTo(context.cleanup, file.target);
        if (way.blocked) {
            PackageSwitch::Outcome blocked;
            blocked.problem = PlacingTask::writeErrorLine(root.filePath(file.target), way.reason);
            return blocked;
        }
        for (const QString &path : way.toRemove)
            journal.clearPaths.append(root.relativeFilePath(path));
    }
    for (const QString &path : deletePaths)
        if (!context.cleanup.isProtected(path))
            journal.deletePaths.append(path);
    lock.unlock();
    PackageSwitch::Outcome outcome;
    if (!PackageSwitch::begin(context.targetFolder, journal, &outcome.problem))
        return outcome;
    lock.lock();
    outcome = PackageSwitch::place(context.targetFolder, journal, context.cleanup.nameCaseOf());
    lock.unlock();
    PackageSwitch::end(context.targetFolder, journal, outcome);
    return outcome;
}

void TransferWorker::switchEnded(const PackageStaging::Ended &ended, const std::optional<PackageSwitch::Outcome> &tried)
{
    if (!tried) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (closing)
            return;
        --switching;
        release(ended, TransferOutcome::Result::Cancelled);
        endIfDone();
        return;
    }
    const PackageSwitch::Outcome &switched = *tried;
    if (switched.switched) {
        // The validators of resumed bodies are of no use once their files are in place.
        for (const QString &stem : ended.stems)
            context.partials.forget(stem);
        for (const TransferOutcome &outcome : ended.held) {
            const TransferItem &item = staging.item(outcome.index);
            if (item.pluginDataFile)
                PlacingRules::dropBackup(item.targetPath);
            else
                StatCache::recordPlaced(context.targetFolder, item.relativePath, outcome.md5);
        }
    }
    const std::lock_guard<std::mutex> lock(mutex);
    if (closing)
        return;
    --switching;
    for (const QString &stem : ended.stems)
        stemsInUse.remove(stem);
    for (int i = 0; i < ended.held.size(); ++i) {
        TransferOutcome outcome = ended.held.at(i);
        if (switched.switched) {
            outcome.result = TransferOutcome::Result::Placed;
            outcome.removedFiles = i == 0 ? switched.removedFiles : 0;
        } else {
            outcome.result = TransferOutcome::Result::Failed;
            outcome.lines = QStringList{switched.problem};
            outcome.reason = QCoreApplication::translate("UpdateStep", "not written");
        }
        emit fileFinished(outcome);
    }
    endIfDone();
}

void TransferWorker::endIfDone()
{
    if (ended || active > 0 || switching > 0 || (!counters.cancelled && next < items.size()))
        return;
    ended = true;
    for (const PackageStaging::Ended &unfinished : staging.takeUnfinished())
        release(unfinished, TransferOutcome::Result::Cancelled);
    if (!counters.cancelled)
        PartialFolder::prune(context.targetFolder, keepStaged);
    emit finished(counters.cancelled);
}
