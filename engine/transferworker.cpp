#include "transferworker.h"

#include "downloadjob.h"
#include "placingrules.h"
#include "requestpolicy.h"
#include "transfercounters.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

namespace {
// A network manager opens at most six connections to one host; more downloads at once need
// more managers.
constexpr int ConnectionsPerManager = 6;
// How often downloads held back by the rate limit are let on.
constexpr int RatePumpIntervalMs = 10;
} // namespace

TransferWorker::TransferWorker(TransferCounters &counters, QObject *parent)
    : QObject(parent), counters(counters), rateLimit(counters.bytesPerSecondLimit), context{QString(), {}, PartialFolder(QString()), &rateLimit, &counters}
{
    // A child, so that it moves to the worker's thread with it.
    rateTimer = new QTimer(this);
    rateTimer->setInterval(RatePumpIntervalMs);
    connect(rateTimer, &QTimer::timeout, this, &TransferWorker::pumpWaitingJobs);
}

TransferWorker::~TransferWorker()
{
    // The jobs abort their replies; the managers go with this object.
    qDeleteAll(active);
}

void TransferWorker::start(const QString &targetFolder, int parallelDownloads, const CleanupPlan &cleanup,
                           const QVector<TransferItem> &list)
{
    context.targetFolder = targetFolder;
    context.cleanup = cleanup;
    context.partials = PartialFolder(targetFolder);
    items = list;
    parallel = qBound(1, parallelDownloads, 16);
    const int managerCount = (parallel + ConnectionsPerManager - 1) / ConnectionsPerManager;
    for (int i = 0; i < managerCount; ++i) {
        QNetworkAccessManager *manager = RequestPolicy::makeManager(this);
        managers.append(manager);
        activePerManager.insert(manager, 0);
    }
    rateTimer->start();
    fillSlots();
    endIfDone();
}

void TransferWorker::cancel()
{
    counters.cancelled = true;
    const QSet<DownloadJob *> running = active;
    for (DownloadJob *job : running)
        job->cancel();
    endIfDone();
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
        const PlacingRules::Way way = PlacingRules::wayTo(context.cleanup, item.relativePath);
        if (!way.blocked)
            return false;
        outcome.lines = QStringList{QCoreApplication::translate("UpdateStep", "Error: Cannot write file: <%1>; Reason: %2")
                                        .arg(item.targetPath, way.reason)};
        outcome.reason = way.reason;
    } else {
        return false;
    }
    counters.bytesDone += qMax<qint64>(0, item.listedSize);
    emit fileFinished(outcome);
    return true;
}

QNetworkAccessManager *TransferWorker::leastBusyManager()
{
    QNetworkAccessManager *best = managers.constFirst();
    for (QNetworkAccessManager *manager : qAsConst(managers))
        if (activePerManager.value(manager) < activePerManager.value(best))
            best = manager;
    return best;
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

void TransferWorker::fillSlots()
{
    while (!counters.cancelled && active.size() < parallel && next < items.size()) {
        const int index = next++;
        const TransferItem &item = items.at(index);
        if (refuseBeforeStart(index, item))
            continue;
        QNetworkAccessManager *manager = leastBusyManager();
        const QString stem = stemFor(item);
        auto *job = new DownloadJob(index, item, stem, manager, context, this);
        active.insert(job);
        ++activePerManager[manager];
        // Queued: a job that ends inside start() must not start the next one from within it,
        // or a long run of files that fail at once would nest one call per file.
        connect(job, &DownloadJob::finished, this, [this, job, manager, stem](const TransferOutcome &outcome) {
            jobFinished(job, manager, stem, outcome);
        }, Qt::QueuedConnection);
        emit fileStarted(index);
        job->start();
    }
}

void TransferWorker::jobFinished(DownloadJob *job, QNetworkAccessManager *manager, const QString &stem,
                                 const TransferOutcome &outcome)
{
    active.remove(job);
    --activePerManager[manager];
    stemsInUse.remove(stem);
    job->deleteLater();
    emit fileFinished(outcome);
    fillSlots();
    endIfDone();
}

// Also when there is no limit (any more): a download held back before the limit was lifted has
// its data waiting and may get no further readyRead.
void TransferWorker::pumpWaitingJobs()
{
    const QSet<DownloadJob *> running = active;
    for (DownloadJob *job : running)
        if (active.contains(job))
            job->pump();
}

void TransferWorker::endIfDone()
{
    if (ended || !active.isEmpty() || (!counters.cancelled && next < items.size()))
        return;
    ended = true;
    rateTimer->stop();
    if (!counters.cancelled)
        PartialFolder::clear(context.targetFolder);
    emit finished(counters.cancelled);
}
