/*
 * Restarts a single-shot timer at each sign of progress from a reply, and aborts the reply if the
 * timer runs out first.
 */
#include "transferwatchdog.h"

#include <QNetworkReply>

// Being a child of the reply, this object is deleted with it.
TransferWatchdog::TransferWatchdog(QNetworkReply *reply, std::chrono::milliseconds timeout)
    : QObject(reply), reply(reply)
{
    timer.setSingleShot(true);
    timer.setInterval(int(timeout.count()));
    connect(&timer, &QTimer::timeout, this, &TransferWatchdog::giveUp);
    const auto restart = [this] { timer.start(); };
    connect(reply, &QNetworkReply::downloadProgress, this, restart);
    connect(reply, &QNetworkReply::uploadProgress, this, restart);
    connect(reply, &QNetworkReply::metaDataChanged, this, restart);
    connect(reply, &QNetworkReply::redirected, this, restart);
    connect(reply, &QNetworkReply::finished, &timer, &QTimer::stop);
    timer.start();
}

void TransferWatchdog::giveUp()
{
    if (reply->isFinished())
        return;
    // Marked first, since abort() can emit finished() before it returns.
    reply->setProperty(TimedOutProperty, true);
    reply->abort();
}
