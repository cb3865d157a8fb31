#pragma once

#include "netreply.h"
#include "nettransport.h"
#include "requestpolicy.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include <curl/curl.h>

#include <chrono>
#include <unordered_map>

class QSocketNotifier;
class QTimer;

// The multi handle of a NetTransport and everything that drives it from the thread's event loop:
// a notifier per socket libcurl watches, libcurl's own timer, and a tick that gives up on replies
// whose server has gone silent. Every signal of a reply is emitted here, after libcurl returned.
struct NetTransport::Multi
{
    Multi(NetTransport &owner, int connectionsPerServer);
    ~Multi();
    Multi(const Multi &) = delete;
    Multi &operator=(const Multi &) = delete;

    NetReply *get(const NetRequest &request);
    // The reader took bytes: a transfer held back for a full buffer may go on.
    void resume(NetReply &reply);
    void cancel(NetReply &reply);
    // The reply is being deleted while it runs.
    void forget(NetReply &reply);

    // For the callbacks: the reply has something to emit.
    void enqueue(NetReply &reply);
    // For the callbacks: whether the kept plain connection between those ports holds bytes
    // that arrived while it was idle.
    bool leftStale(int localPort, int peerPort);

    NetTransport &owner;
    const int connectionsPerServer;
    CURLM *handle = nullptr;
    int connectionsOpened = 0;

private:
    using Transfer = NetReply::Transfer;

    struct Watch
    {
        QSocketNotifier *read;
        QSocketNotifier *write;
    };

    void openHandle();
    void closeIdleConnections();
    void start(NetReply &reply);
    void attach(Transfer &transfer);
    void detach(Transfer &transfer);
    void drive(curl_socket_t socket, int events);
    void collectDone();
    void keepSocketOf(const Transfer &transfer);
    void deliver();
    void postDelivery();
    void emitPending(NetReply &reply);
    void conclude(NetReply &reply, CURLcode result);
    bool followRedirect(NetReply &reply, CURLcode result);
    bool retryWithProxyLogin(NetReply &reply, CURLcode result);
    void finish(NetReply &reply, NetReply::Error error, const QString &text,
                const QStringList &tlsErrors = {});
    void finishWithCurlResult(NetReply &reply, CURLcode result);
    // Makes a head the transport did not pass on the final one; false when a handler of
    // metaDataChanged() ended or deleted the reply.
    bool publishHead(NetReply &reply);
    void checkTimeouts();
    void scheduleTimeoutTicks(std::chrono::milliseconds timeout);
    void watchSocket(curl_socket_t socket, int what);

    static int onSocket(CURL *easy, curl_socket_t socket, int what, void *multi, void *);
    static int onTimer(CURLM *, long timeoutMs, void *multi);

    QTimer *curlTimer;
    QTimer *timeoutTicks;
    QTimer *idleTimer;
    std::unordered_map<curl_socket_t, Watch> watches;
    QSet<NetReply *> running;
    QList<QPointer<NetReply>> pending;
    bool deliveryPosted = false;
    // Proxy credentials that a proxy took from this transport, sent with its next requests.
    QHash<QString, RequestPolicy::ProxyLogin> acceptedLogins;
    // The sockets of plain connections libcurl kept after an answer.
    QSet<curl_socket_t> keptPlainSockets;
};
