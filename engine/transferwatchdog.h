#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class QNetworkReply;

// Aborts a reply that receives no data for a while, and marks it so that its handler can tell
// a stalled server from a cancel by the user (both end with the same network error).
class TransferWatchdog : public QObject
{
    Q_OBJECT

public:
    static constexpr char TimedOutProperty[] = "vireoTransferTimedOut";

    TransferWatchdog(QNetworkReply *reply, std::chrono::milliseconds timeout);

private:
    void giveUp();

    QNetworkReply *reply;
    QTimer timer;
};
