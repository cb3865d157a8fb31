#pragma once

#include "transferitem.h"
#include "transferoutcome.h"

#include <QObject>
#include <QSet>
#include <QTimer>

class DownloadJob;
class NetTransport;
class TransferWorker;
struct TransferContext;

// One of the threads a transfer run spreads its downloads over, with a transport of its own:
// creating, writing and renaming files costs the receiving thread more than the network does, so
// several of them keep the link busy. The transport keeps its connections from one file to the
// next and opens no more than the lane's share of the run's connections to a server. Everything
// but the constructor runs on the lane's thread; the worker decides what each lane does and
// hears of every end.
class TransferLane : public QObject
{
    Q_OBJECT

public:
    TransferLane(TransferWorker &worker, TransferContext &context, int connections, QObject *parent = nullptr);
    // Drops what is still running without reporting it.
    ~TransferLane() override;

    void run(int index, const TransferItem &item, const QString &stem);
    void cancelAll();

private:
    void jobFinished(DownloadJob *job, const QString &stem, const TransferOutcome &outcome);
    void pumpWaitingJobs();

    TransferWorker &worker;
    TransferContext &context;
    NetTransport *transport;
    QSet<DownloadJob *> active;
    // Those of them whose body is still on its way.
    QSet<DownloadJob *> downloading;
    QTimer *rateTimer;
    // Whether the server has answered this lane over a connection that carries many requests.
    bool multiplexed = false;
};
