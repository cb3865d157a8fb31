#include "transferlane.h"

#include "downloadjob.h"
#include "nettransport.h"
#include "transfercontext.h"
#include "transfercounters.h"
#include "transferworker.h"

namespace {
// How often downloads held back by the rate limit are let on.
constexpr int RatePumpIntervalMs = 10;
} // namespace

TransferLane::TransferLane(TransferWorker &worker, TransferContext &context, int connections, QObject *parent)
    : QObject(parent), worker(worker), context(context), transport(new NetTransport(connections, this)),
      rateTimer(new QTimer(this))
{
    // Children, so that they move to the lane's thread with it.
    rateTimer->setInterval(RatePumpIntervalMs);
    connect(rateTimer, &QTimer::timeout, this, &TransferLane::pumpWaitingJobs);
}

TransferLane::~TransferLane()
{
    // The jobs abort their replies; the transport goes with this object.
    qDeleteAll(active);
}

void TransferLane::run(int index, const TransferItem &item, const QString &stem)
{
    if (context.counters->cancelled) {
        TransferOutcome outcome;
        outcome.index = index;
        outcome.result = TransferOutcome::Result::Cancelled;
        worker.jobFinished(this, stem, outcome, true);
        return;
    }
    auto *job = new DownloadJob(index, item, stem, transport, context, this);
    active.insert(job);
    // Queued: a job that ends inside start() must not start the next one from within it, or a
    // long run of files that fail at once would nest one call per file.
    connect(job, &DownloadJob::finished, this, [this, job, stem](const TransferOutcome &outcome) {
        jobFinished(job, stem, outcome);
    }, Qt::QueuedConnection);
    downloading.insert(job);
    connect(job, &DownloadJob::bodyReceived, this, [this, job] {
        downloading.remove(job);
        worker.downloadEnded(this);
    });
    connect(job, &DownloadJob::downloadingAgain, this, [this, job] {
        downloading.insert(job);
        worker.downloadResumed(this);
    });
    connect(job, &DownloadJob::connectionMultiplexed, this, [this] {
        if (!multiplexed) {
            multiplexed = true;
            worker.laneMultiplexes(this);
        }
    });
    connect(job, &DownloadJob::serverNotice, this, [this](const QString &line) { worker.reportServer(line); });
    if (!rateTimer->isActive())
        rateTimer->start();
    job->start();
}

void TransferLane::cancelAll()
{
    const QSet<DownloadJob *> running = active;
    for (DownloadJob *job : running)
        job->cancel();
}

void TransferLane::jobFinished(DownloadJob *job, const QString &stem, const TransferOutcome &outcome)
{
    active.remove(job);
    const bool wasDownloading = downloading.remove(job);
    job->deleteLater();
    if (active.isEmpty())
        rateTimer->stop();
    worker.jobFinished(this, stem, outcome, wasDownloading);
}

// Also when there is no limit (any more): a download held back before the limit was lifted has
// its data waiting and may get no further readyRead.
void TransferLane::pumpWaitingJobs()
{
    const QSet<DownloadJob *> running = active;
    for (DownloadJob *job : running)
        if (active.contains(job))
            job->pump();
}
