#pragma once

#include "ratelimit.h"
#include "transfercontext.h"
#include "transferitem.h"
#include "transferoutcome.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QVector>
#include <memory>

class DownloadJob;
class QNetworkAccessManager;
struct TransferCounters;

// The side of a transfer run that lives on its thread: it owns the network managers and the
// downloads, starts the files in list order with up to `parallel` in flight, and reports each
// start and each end.
class TransferWorker : public QObject
{
    Q_OBJECT

public:
    explicit TransferWorker(TransferCounters &counters, QObject *parent = nullptr);
    ~TransferWorker() override;

    void start(const QString &targetFolder, int parallel, const CleanupPlan &cleanup,
               const QVector<TransferItem> &items);
    void cancel();

signals:
    void fileStarted(int index);
    void fileFinished(const TransferOutcome &outcome);
    void finished(bool cancelled);

private:
    void fillSlots();
    bool refuseBeforeStart(int index, const TransferItem &item);
    QNetworkAccessManager *leastBusyManager();
    QString stemFor(const TransferItem &item);
    void jobFinished(DownloadJob *job, QNetworkAccessManager *manager, const QString &stem,
                     const TransferOutcome &outcome);
    void pumpWaitingJobs();
    void endIfDone();

    TransferCounters &counters;
    RateLimit rateLimit;
    TransferContext context;
    QVector<TransferItem> items;
    int next = 0;
    int parallel = 1;
    QVector<QNetworkAccessManager *> managers;
    QHash<QNetworkAccessManager *, int> activePerManager;
    QSet<DownloadJob *> active;
    QSet<QString> stemsInUse;
    QTimer *rateTimer;
    bool ended = false;
};
