/*
 * Runs HTTP transfers on a libcurl multi handle from Qt's event loop and turns their outcomes into
 * signals of the replies. get() adds a transfer; socket notifiers and curlTimer then call drive(),
 * which lets libcurl work, collects ended transfers and delivers. What a transfer has to report
 * waits in pending until libcurl has returned, because handlers may start, abort or delete
 * replies. conclude() sends the same reply out again for a stale connection, a redirect or a proxy
 * login, or else ends it through finish().
 */
#include "nettransportmulti.h"

#include "curlfailure.h"
#include "netreplytransfer.h"
#include "proxyauthenticator.h"
#include "socketprobe.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Error = NetReply::Error;

// The count is compared before it is raised, so ten redirects are followed and the eleventh fails.
const int MaximumRedirects = 10;
// Credentials asked for once, and once more when the proxy refused what the session knew.
const int MaximumProxyLogins = 2;
// Upper bound of the timeout tick: a quarter of 30 seconds would be 7.5 seconds, and a silent
// reply would be noticed that much too late.
const std::chrono::milliseconds LongestTick{100};
// A transport with nothing to do lets its connections go after this long. A server that limits
// connections per address then counts only those of the work in progress: the index run's and
// the information requests' are closed by the time an update opens its own.
const std::chrono::milliseconds IdleConnectionsKept{1000};

// Callers mark their literals with QT_TRANSLATE_NOOP, since lupdate cannot find a text that
// arrives in a variable.
QString translated(const char *text)
{
    return QCoreApplication::translate("NetTransport", text);
}

// Nothing that was asked for over TLS may continue in the clear, nor anywhere but HTTP.
bool isAllowedRedirect(const QUrl &from, const QUrl &to)
{
    const QString scheme = to.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && from.scheme().toLower() == QLatin1String("http");
}

// Content-Length counts the bytes as sent, so for an encoded body it is no total for the decoded
// bytes; -1 stands for an unknown total.
qint64 announcedTotal(const NetReply &reply)
{
    return reply.isEncoded() ? -1 : reply.contentLength();
}

} // namespace

// The timers are children of the transport, which deletes them only after this object is gone.
// They need no clean-up in the destructor.
NetTransport::Multi::Multi(NetTransport &owner, int connectionsPerServer)
    : owner(owner), connectionsPerServer(connectionsPerServer), curlTimer(new QTimer(&owner)),
      timeoutTicks(new QTimer(&owner)), idleTimer(new QTimer(&owner))
{
    openHandle();
    curlTimer->setSingleShot(true);
    // CURL_SOCKET_TIMEOUT tells libcurl that its timer ran out, not that a socket is ready.
    QObject::connect(curlTimer, &QTimer::timeout, &owner, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
    QObject::connect(timeoutTicks, &QTimer::timeout, &owner, [this] { checkTimeouts(); });
    idleTimer->setSingleShot(true);
    idleTimer->setInterval(IdleConnectionsKept);
    QObject::connect(idleTimer, &QTimer::timeout, &owner, [this] { closeIdleConnections(); });
}

void NetTransport::Multi::openHandle()
{
    handle = curl_multi_init();
    curl_multi_setopt(handle, CURLMOPT_SOCKETFUNCTION, &Multi::onSocket);
    curl_multi_setopt(handle, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(handle, CURLMOPT_TIMERFUNCTION, &Multi::onTimer);
    curl_multi_setopt(handle, CURLMOPT_TIMERDATA, this);
    curl_multi_setopt(handle, CURLMOPT_MAX_HOST_CONNECTIONS, long(connectionsPerServer));
    // As many kept for the next requests as may be open, so that none is closed for room.
    curl_multi_setopt(handle, CURLMOPT_MAXCONNECTS, long(connectionsPerServer));
    curl_multi_setopt(handle, CURLMOPT_PIPELINING, long(CURLPIPE_MULTIPLEX));
}

// libcurl closes a multi handle's kept connections only with the handle itself.
void NetTransport::Multi::closeIdleConnections()
{
    // A running transfer is still attached to the handle, so the handle has to stay.
    if (!running.isEmpty())
        return;
    // Should libcurl still report sockets or timers while it closes, it finds watches and
    // curlTimer as usual; what is left of them is cleared afterwards.
    curl_multi_cleanup(handle);
    curlTimer->stop();
    for (const auto &[socket, watch] : watches) {
        for (QSocketNotifier *notifier : {watch.read, watch.write}) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
    }
    watches.clear();
    // The system may give these descriptor numbers to new sockets, which must not be taken for
    // kept connections.
    keptPlainSockets.clear();
    // Opened again at once, because attach() takes the handle for granted. Accepted proxy logins
    // and the connection count carry over.
    openHandle();
}

NetTransport::Multi::~Multi()
{
    // Transfers leave the multi handle before it is cleaned up, as libcurl requires. The replies
    // live on until the transport deletes its children, so each is left in a finished state
    // without a transfer, and without a signal.
    for (NetReply *reply : std::as_const(running)) {
        detach(*reply->transfer);
        delete std::exchange(reply->transfer, nullptr);
        reply->failure = Error::Cancelled;
        reply->failureText = translated(QT_TRANSLATE_NOOP("NetTransport", "Operation canceled"));
        reply->ended = true;
    }
    curl_multi_cleanup(handle);
}

NetReply *NetTransport::Multi::get(const NetRequest &request)
{
    idleTimer->stop();
    auto *reply = new NetReply(request, owner);
    reply->transfer = new Transfer(*reply, *this);
    running.insert(reply);
    scheduleTimeoutTicks(reply->transfer->timeout);
    // Adding the handle only makes libcurl arm its timer. No signal can come before the caller has
    // the reply and has connected to it.
    start(*reply);
    return reply;
}

// Serves the first attempt and each repeat. The transfer must be detached by then, because libcurl
// refuses to add a handle twice; for repeats, detach() ran before the result was stored.
void NetTransport::Multi::start(NetReply &reply)
{
    Transfer &transfer = *reply.transfer;
    transfer.aim();
    // A login the transfer already carries, such as one just obtained after a 407, takes
    // precedence over the one accepted earlier.
    if (!transfer.proxyLogin && transfer.viaProxy()) {
        const auto accepted = acceptedLogins.constFind(reply.proxy);
        if (accepted != acceptedLogins.constEnd())
            transfer.proxyLogin = *accepted;
    }
    transfer.useProxyLogin();
    attach(transfer);
}

void NetTransport::Multi::attach(Transfer &transfer)
{
    curl_multi_add_handle(handle, transfer.easy);
    transfer.attached = true;
}

void NetTransport::Multi::detach(Transfer &transfer)
{
    // forget() comes here again for transfers that collectDone() has already taken out; the flag
    // keeps their connections from being counted twice.
    if (!transfer.attached)
        return;
    connectionsOpened += int(transfer.info(CURLINFO_NUM_CONNECTS));
    curl_multi_remove_handle(handle, transfer.easy);
    transfer.attached = false;
    transfer.paused = false;
}

void NetTransport::Multi::resume(NetReply &reply)
{
    Transfer &transfer = *reply.transfer;
    const qint64 bound = reply.asked.readBufferSize;
    // A bound of 0 means no limit. With a bound of 100, the transfer stays paused at 100 buffered
    // bytes and goes on at 99.
    if (!transfer.paused || (bound > 0 && reply.buffer.size() >= bound))
        return;
    transfer.paused = false;
    // The pause was the reader's time. Without a new start, checkTimeouts() could end the transfer
    // at its next tick.
    transfer.lastActivity = Transfer::Clock::now();
    // libcurl may hand over the piece it kept right here; the callback only buffers it.
    const CURLcode result = curl_easy_pause(transfer.easy, CURLPAUSE_CONT);
    if (result != CURLE_OK) {
        // The failure becomes the transfer's result and takes the same way through emitPending()
        // as one found by collectDone().
        detach(transfer);
        transfer.result = result;
        enqueue(reply);
    }
    // Posted because this runs inside the reader's own call, which readyRead() must not re-enter.
    postDelivery();
}

void NetTransport::Multi::cancel(NetReply &reply)
{
    // A cancelled reply leaves no partial body to read. finished() is emitted before this method
    // returns, so the caller must expect the reply to be deleted by then.
    reply.buffer.clear();
    finish(reply, Error::Cancelled, translated(QT_TRANSLATE_NOOP("NetTransport", "Operation canceled")));
}

void NetTransport::Multi::forget(NetReply &reply)
{
    // finish() ends replies through here too. An entry still in pending does no harm: deliver()
    // skips replies that are deleted or have no transfer.
    detach(*reply.transfer);
    delete std::exchange(reply.transfer, nullptr);
    running.remove(&reply);
    // Without replies there is nothing to time, and the countdown to closing the connections
    // begins; get() calls it off.
    if (running.isEmpty()) {
        timeoutTicks->stop();
        idleTimer->start();
    }
}

void NetTransport::Multi::enqueue(NetReply &reply)
{
    // A reply stands in the queue once, however often something happens to it. The flags in its
    // transfer add up, and emitPending() handles them together.
    if (std::exchange(reply.transfer->queued, true))
        return;
    pending.append(&reply);
}

void NetTransport::Multi::drive(curl_socket_t socket, int events)
{
    int stillRunning = 0;
    curl_multi_socket_action(handle, socket, events, &stillRunning);
    collectDone();
    // Must stay last: a handler may delete the transport, and this object with it.
    deliver();
}

void NetTransport::Multi::collectDone()
{
    // Copied out first: removing a handle ends the life of libcurl's messages.
    std::vector<std::pair<CURL *, CURLcode>> ended;
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(handle, &left)) {
        if (message->msg == CURLMSG_DONE)
            ended.emplace_back(message->easy_handle, message->data.result);
    }
    for (const auto &[easy, result] : ended) {
        Transfer *transfer = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
        // Byte count and socket are read while the transfer is still attached. Detaching then lets
        // start() add the same easy handle again if the reply needs another attempt.
        transfer->reply.onWire = transfer->wireBytes();
        keepSocketOf(*transfer);
        detach(*transfer);
        transfer->result = result;
        enqueue(transfer->reply);
    }
}

void NetTransport::Multi::keepSocketOf(const Transfer &transfer)
{
    curl_socket_t socket = CURL_SOCKET_BAD;
    // Known only while the handle is in the multi handle.
    curl_easy_getinfo(transfer.easy, CURLINFO_ACTIVESOCKET, &socket);
    // On an idle TLS connection, unread bytes can be records of the protocol itself, such as
    // session tickets, and say nothing about a stale answer.
    if (socket != CURL_SOCKET_BAD && !transfer.isTls())
        keptPlainSockets.insert(socket);
}

bool NetTransport::Multi::leftStale(int localPort, int peerPort)
{
    for (auto socket = keptPlainSockets.begin(); socket != keptPlainSockets.end(); ++socket) {
        if (SocketProbe::joins(*socket, localPort, peerPort)) {
            const bool stale = SocketProbe::hasUnreadBytes(*socket);
            // The connection is about to carry a request, so it no longer counts as idle;
            // keepSocketOf() enters it again after the next answer. Erasing ends the loop, as the
            // iterator is then invalid.
            keptPlainSockets.erase(socket);
            return stale;
        }
    }
    return false;
}

void NetTransport::Multi::postDelivery()
{
    // Many reads in a row lead to one posted call.
    if (std::exchange(deliveryPosted, true))
        return;
    QMetaObject::invokeMethod(
        &owner,
        [this] {
            // Cleared first, so that a handler reading from a reply can post the next delivery,
            // and because this object may be gone after deliver().
            deliveryPosted = false;
            deliver();
        },
        Qt::QueuedConnection);
}

// A handler may delete the reply, abort others, start new ones, read, or delete the transport
// itself; each step checks what is left.
void NetTransport::Multi::deliver()
{
    const QPointer<NetTransport> alive(&owner);
    // The order of the two tests matters: once the transport is deleted, pending no longer exists.
    while (alive && !pending.isEmpty()) {
        const QPointer<NetReply> reply = pending.takeFirst();
        if (!reply || !reply->transfer)
            continue;
        // Cleared before the signals, so that whatever happens to the reply during a handler
        // queues it anew.
        reply->transfer->queued = false;
        emitPending(*reply);
    }
}

void NetTransport::Multi::emitPending(NetReply &reply)
{
    const QPointer<NetReply> guard(&reply);
    // In both cases the transfer is deleted, and the reference to it below must not be used any
    // more.
    const auto gone = [&] { return !guard || !reply.transfer; };
    Transfer &transfer = *reply.transfer;
    // Flags are taken before their signal: if a handler runs an event loop and more arrives, they
    // are set again and not lost.
    if (std::exchange(transfer.headPending, false)) {
        emit reply.metaDataChanged();
        if (gone())
            return;
    }
    if (std::exchange(transfer.dataPending, false)) {
        emit reply.readyRead();
        if (gone())
            return;
        emit reply.downloadProgress(reply.received, announcedTotal(reply));
        if (gone())
            return;
    }
    // The result comes after head and data, so the reader has been told of the whole body before
    // the reply ends. It is emptied first, since conclude() may start the same transfer again.
    if (transfer.result)
        conclude(reply, *std::exchange(transfer.result, std::nullopt));
}

void NetTransport::Multi::conclude(NetReply &reply, CURLcode result)
{
    // Refused before the request went out: libcurl has closed that connection.
    if (result == CURLE_ABORTED_BY_CALLBACK && reply.transfer->stop == Transfer::Stop::StaleConnection) {
        start(reply);
        return;
    }
    // True means that the reply was restarted or ended, and perhaps deleted, so it is not touched
    // afterwards.
    if (followRedirect(reply, result) || retryWithProxyLogin(reply, result))
        return;
    finishWithCurlResult(reply, result);
}

bool NetTransport::Multi::followRedirect(NetReply &reply, CURLcode result)
{
    Transfer &transfer = *reply.transfer;
    if (result != CURLE_OK || !transfer.redirecting)
        return false;
    // A relative Location is resolved against the hop that sent it: after a redirect to another
    // host, "/b" stays on that host.
    const QUrl target = reply.currentUrl.resolved(QUrl::fromEncoded(transfer.header("Location"), QUrl::TolerantMode));
    if (!isAllowedRedirect(reply.currentUrl, target)) {
        if (publishHead(reply))
            finish(reply, Error::InsecureRedirect, translated(QT_TRANSLATE_NOOP("NetTransport", "Insecure redirect")));
    } else if (transfer.redirects == MaximumRedirects) {
        if (publishHead(reply))
            finish(reply, Error::TooManyRedirects, translated(QT_TRANSLATE_NOOP("NetTransport", "Too many redirects")));
    } else {
        ++transfer.redirects;
        // Kept for finish(), which shows this head if the next hop fails without an answer.
        transfer.lastRedirect = Transfer::Head{transfer.status, transfer.reason, transfer.headers};
        reply.currentUrl = target;
        start(reply);
    }
    return true;
}

bool NetTransport::Multi::retryWithProxyLogin(NetReply &reply, CURLcode result)
{
    Transfer &transfer = *reply.transfer;
    // For https the 407 answers the CONNECT request and shows only in the connect code. For plain
    // http it is an ordinary answer, and viaProxy() tells it from a 407 sent by the server itself.
    const bool tunnelRefused = transfer.info(CURLINFO_HTTP_CONNECTCODE) == 407;
    const bool requestRefused = result == CURLE_OK && transfer.status == 407 && transfer.viaProxy();
    if (!tunnelRefused && !requestRefused) {
        // Only a completed transfer shows that the proxy took the login; other failures prove
        // nothing about it.
        if (result == CURLE_OK && transfer.proxyLogin)
            acceptedLogins.insert(reply.proxy, *transfer.proxyLogin);
        return false;
    }
    acceptedLogins.remove(reply.proxy);
    // A first 407 obtains a login, a second obtains another with the first one named as refused,
    // and a third ends the reply.
    if (transfer.proxyLoginsTried < MaximumProxyLogins) {
        ++transfer.proxyLoginsTried;
        const QPointer<NetReply> guard(&reply);
        // This may wait for a dialog on the application's thread.
        const auto login = ProxyAuthenticator::credentialsFor(reply.proxy, transfer.proxyLogin);
        // While a dialog was open, its event loop may have cancelled or deleted the reply. The
        // timeout cannot have ended it, as checkTimeouts() passes over detached transfers.
        if (!guard || !reply.transfer)
            return true;
        if (login) {
            transfer.proxyLogin = login;
            start(reply);
            return true;
        }
    }
    // libcurl keeps a tunnel's answer to itself; its status is all there is of it.
    if (tunnelRefused) {
        transfer.status = 407;
        transfer.reason = "Proxy Authentication Required";
        transfer.headers.clear();
    }
    if (publishHead(reply))
        finish(reply, Error::Proxy, translated(QT_TRANSLATE_NOOP("NetTransport", "Proxy authentication required")));
    return true;
}

void NetTransport::Multi::finishWithCurlResult(NetReply &reply, CURLcode result)
{
    const Transfer &transfer = *reply.transfer;
    // CURLE_WRITE_ERROR only says that a callback refused bytes; stop holds the reason. The same
    // code without one of these reasons is judged below like other results.
    if (result == CURLE_WRITE_ERROR && transfer.stop == Transfer::Stop::TooLarge) {
        finish(reply, Error::TooLarge, translated(QT_TRANSLATE_NOOP("NetTransport", "Body larger than %1 bytes")).arg(reply.asked.bodyLimit));
        return;
    }
    if (result == CURLE_WRITE_ERROR && transfer.stop == Transfer::Stop::UnclearLength) {
        finish(reply, Error::Protocol, translated(QT_TRANSLATE_NOOP("NetTransport", "Differing lengths in Content-Length")));
        return;
    }
    if (result == CURLE_WRITE_ERROR && transfer.stop == Transfer::Stop::HeadTooLong) {
        finish(reply, Error::Protocol, translated(QT_TRANSLATE_NOOP("NetTransport", "Header too long")));
        return;
    }
    // Successful transfers are judged here too. The facts are copied now because finish() deletes
    // the transfer.
    CurlFailure::Facts facts;
    facts.code = result;
    facts.curlText = transfer.errorBuffer[0] != '\0' ? QString::fromUtf8(transfer.errorBuffer)
                                                     : QString::fromUtf8(curl_easy_strerror(result));
    facts.osError = transfer.info(CURLINFO_OS_ERRNO);
    facts.verifyResult = transfer.info(CURLINFO_SSL_VERIFYRESULT);
    facts.tunnelStatus = transfer.info(CURLINFO_HTTP_CONNECTCODE);
    facts.viaProxy = transfer.viaProxy();
    facts.host = reply.currentUrl.host();
    facts.proxyHost = transfer.proxy.hostName();
    facts.wireBytes = reply.onWire;
    facts.announcedLength = reply.contentLength();
    const CurlFailure::Verdict verdict = CurlFailure::judge(facts);
    // After redirects this can be another host than the one first asked for.
    if (verdict.error == Error::Tls)
        reply.tlsFailedHost = reply.currentUrl.host();
    finish(reply, verdict.error, verdict.text, verdict.tlsErrors);
}

bool NetTransport::Multi::publishHead(NetReply &reply)
{
    const Transfer &transfer = *reply.transfer;
    reply.statusCode = transfer.status;
    reply.reason = transfer.reason;
    reply.headers = transfer.headers;
    const QPointer<NetReply> guard(&reply);
    emit reply.metaDataChanged();
    return guard && reply.transfer;
}

void NetTransport::Multi::finish(NetReply &reply, NetReply::Error error, const QString &text,
                                 const QStringList &tlsErrors)
{
    // As Qt's replies did: the redirect is the answer there is, and its status tells the
    // failure lines where the reply got to.
    if (error != Error::Cancelled && reply.statusCode == 0 && reply.transfer->lastRedirect) {
        const Transfer::Head &head = *reply.transfer->lastRedirect;
        reply.statusCode = head.status;
        reply.reason = head.reason;
        reply.headers = head.headers;
        const QPointer<NetReply> guard(&reply);
        emit reply.metaDataChanged();
        if (!guard || !reply.transfer)
            return;
    }
    // The transfer is released and the outcome stored before finished(), whose handler may read
    // it, delete the reply or send a new request. Nothing may follow the signal.
    forget(reply);
    reply.failure = error;
    reply.failureText = text;
    reply.tlsReasons = tlsErrors;
    reply.ended = true;
    emit reply.finished();
}

void NetTransport::Multi::checkTimeouts()
{
    const auto now = Transfer::Clock::now();
    // Collected first, because finish() changes running and its handlers may change it further.
    QList<QPointer<NetReply>> stalled;
    for (NetReply *reply : std::as_const(running)) {
        const Transfer &transfer = *reply->transfer;
        // A paused transfer waits for its reader, not for the server.
        if (transfer.attached && transfer.started && !transfer.paused && now - transfer.lastActivity >= transfer.timeout)
            stalled << reply;
    }
    for (const QPointer<NetReply> &reply : std::as_const(stalled)) {
        // The handler of one reply may have ended or deleted a later one in the list.
        if (reply && reply->transfer)
            finish(*reply, Error::TimedOut, translated(QT_TRANSLATE_NOOP("NetTransport", "Operation timed out")));
    }
}

void NetTransport::Multi::scheduleTimeoutTicks(std::chrono::milliseconds timeout)
{
    // A timeout of 200 ms gives ticks of 50 ms; for 2 ms the division yields 0 and the lower bound
    // makes it 1 ms.
    const std::chrono::milliseconds tick =
        std::clamp(timeout / 4, std::chrono::milliseconds(1), LongestTick);
    // One timer serves all replies, so a running tick is only ever shortened; it ends with the
    // last reply.
    if (!timeoutTicks->isActive() || tick < timeoutTicks->intervalAsDuration())
        timeoutTicks->start(tick);
}

void NetTransport::Multi::watchSocket(curl_socket_t socket, int what)
{
    auto found = watches.find(socket);
    if (what == CURL_POLL_REMOVE) {
        if (found == watches.end())
            return;
        // Later: this may run inside the notifier's own signal.
        for (QSocketNotifier *notifier : {found->second.read, found->second.write}) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
        // A later socket may get the same number and then needs notifiers of its own.
        watches.erase(found);
        return;
    }
    if (found == watches.end()) {
        Watch watch{new QSocketNotifier(socket, QSocketNotifier::Read, &owner),
                    new QSocketNotifier(socket, QSocketNotifier::Write, &owner)};
        QObject::connect(watch.read, &QSocketNotifier::activated, &owner,
                         [this, socket] { drive(socket, CURL_CSELECT_IN); });
        QObject::connect(watch.write, &QSocketNotifier::activated, &owner,
                         [this, socket] { drive(socket, CURL_CSELECT_OUT); });
        found = watches.emplace(socket, watch).first;
    }
    // A connected socket is writable nearly all the time, so a write notifier left on would fire
    // without pause. CURL_POLL_INOUT has both bits and enables both.
    found->second.read->setEnabled(what & CURL_POLL_IN);
    found->second.write->setEnabled(what & CURL_POLL_OUT);
}

int NetTransport::Multi::onSocket(CURL *, curl_socket_t socket, int what, void *multi, void *)
{
    static_cast<Multi *>(multi)->watchSocket(socket, what);
    // Any failure reported here would make libcurl abort its transfers.
    return 0;
}

int NetTransport::Multi::onTimer(CURLM *, long timeoutMs, void *multi)
{
    QTimer *timer = static_cast<Multi *>(multi)->curlTimer;
    // Negative means that no timer is wanted. Zero still goes through the event loop, because
    // libcurl must not be called again from inside its own callback.
    if (timeoutMs < 0)
        timer->stop();
    else
        timer->start(int(timeoutMs));
    return 0;
}
