#pragma once

#include "netreply.h"
#include "nettransport.h"
#include "requestpolicy.h"

#include <QNetworkProxy>

#include <curl/curl.h>

#include <chrono>
#include <optional>

// The libcurl side of one reply: its easy handle and the answer being read, which may still be an
// interim answer, a redirect or a proxy's demand for credentials that the reader never sees.
// libcurl's callbacks only buffer and take notes here; the transport emits the reply's signals
// from them once libcurl has returned.
struct NetReply::Transfer
{
    using Clock = std::chrono::steady_clock;
    using HeaderList = QList<QPair<QByteArray, QByteArray>>;

    // Why a callback stopped the transfer, which libcurl reports as a failed write (or, for a
    // stale connection, as aborted).
    enum class Stop { None, TooLarge, UnclearLength, HeadTooLong, StaleConnection };

    // The value of a header as NetReply::rawHeader() gives it: repeated ones joined by ", ".
    static QByteArray joined(const HeaderList &headers, const QByteArray &name);

    Transfer(NetReply &reply, NetTransport::Multi &multi);
    ~Transfer();
    Transfer(const Transfer &) = delete;
    Transfer &operator=(const Transfer &) = delete;

    // Points the handle at the reply's current address and the proxy for it, with a fresh
    // answer: once at the start, and again for every redirect and every try with credentials.
    void aim();
    void useProxyLogin();

    bool viaProxy() const { return proxy.type() != QNetworkProxy::NoProxy; }
    bool isTls() const;
    QByteArray header(const QByteArray &name) const { return joined(headers, name); }
    long info(CURLINFO what) const;
    qint64 wireBytes() const;

    NetReply &reply;
    NetTransport::Multi &multi;
    CURL *easy;
    curl_slist *requestHeaders = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const std::chrono::milliseconds timeout;

    // The head of the last redirect followed: the reply's answer should the next hop end
    // before it brings one of its own.
    struct Head
    {
        int status = 0;
        QByteArray reason;
        HeaderList headers;
    };
    std::optional<Head> lastRedirect;

    QNetworkProxy proxy;
    std::optional<RequestPolicy::ProxyLogin> proxyLogin;
    int proxyLoginsTried = 0;
    int redirects = 0;

    // The answer being read; the reader's fields are set from it once it is the final one.
    int status = 0;
    QByteArray reason;
    bool multiplexed = false;
    HeaderList headers;
    qint64 headBytes = 0; // the head's and the trailer's
    bool headDone = false;
    bool redirecting = false;
    bool discardBody = false;
    Stop stop = Stop::None;

    bool attached = false;
    bool paused = false;
    // False while the transfer waits for one of the transport's connections: that wait is not
    // the server's silence.
    bool started = false;
    Clock::time_point lastActivity;
    // The socket of the connection this transfer opened, if it did not get a kept one.
    curl_socket_t openedSocket = CURL_SOCKET_BAD;

    // Left for the transport to emit.
    bool headPending = false;
    bool dataPending = false;
    bool queued = false;
    std::optional<CURLcode> result;

private:
    void setFixedOptions();
    void beginAnswer(const QByteArray &statusLine);
    void forgetAnswer();
    void addHeaderLine(const QByteArray &line);
    bool endHead();
    void noteActivity();

    static size_t onHeader(char *data, size_t size, size_t count, void *transfer);
    static size_t onBody(char *data, size_t size, size_t count, void *transfer);
    static int onResolverStart(void *, void *, void *transfer);
    static int onSocketOptions(void *transfer, curl_socket_t socket, curlsocktype);
    static int onRequestReady(void *transfer, char *, char *, int peerPort, int localPort);
};
