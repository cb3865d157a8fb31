#include "netreplytransfer.h"

#include "nettransportmulti.h"
#include "proxyauthenticator.h"
#include "systemauthorities.h"

#include <utility>

namespace {

// More than any real server sends in a head or a trailer; past it the answer is garbage that
// would otherwise hold the connection as long as the server cares to send it.
const qint64 LongestHead = 256 * 1024;

// What Qt's network layer sent, and so what the package servers have always seen.
const char UserAgent[] = "Mozilla/5.0";

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QByteArray proxyAddress(const QNetworkProxy &proxy)
{
    const QString host = proxy.hostName().contains(QLatin1Char(':'))
        ? QLatin1Char('[') + proxy.hostName() + QLatin1Char(']')
        : proxy.hostName();
    // socks5h: the proxy resolves the server's name, as the system's settings mean it to.
    const QString scheme = proxy.type() == QNetworkProxy::Socks5Proxy ? QStringLiteral("socks5h")
                                                                      : QStringLiteral("http");
    return (scheme + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(proxy.port())).toUtf8();
}

QNetworkProxy usableProxy(const QNetworkProxy &proxy)
{
    switch (proxy.type()) {
    case QNetworkProxy::HttpProxy:
    case QNetworkProxy::HttpCachingProxy:
    case QNetworkProxy::Socks5Proxy:
        return proxy;
    default:
        return QNetworkProxy(QNetworkProxy::NoProxy);
    }
}

} // namespace

NetReply::Transfer::Transfer(NetReply &reply, NetTransport::Multi &multi)
    : reply(reply), multi(multi), easy(curl_easy_init()), timeout(RequestPolicy::transferTimeout())
{
    setFixedOptions();
}

NetReply::Transfer::~Transfer()
{
    curl_easy_cleanup(easy);
    curl_slist_free_all(requestHeaders);
}

void NetReply::Transfer::setFixedOptions()
{
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_2TLS));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are followed by the transport, which refuses the insecure ones and keeps the
    // reader from seeing any but the final answer.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, UserAgent);
    // The proxy is decided by RequestPolicy alone; libcurl must not read the environment.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    // A cancelled name lookup must not hold the thread until the resolver gives up.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_RESOLVER_START_FUNCTION, &Transfer::onResolverStart);
    curl_easy_setopt(easy, CURLOPT_RESOLVER_START_DATA, this);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &Transfer::onSocketOptions);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, this);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &Transfer::onRequestReady);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);

    const NetRequest &request = reply.asked;
    // A resumed body must continue the stored bytes, so it is asked for and kept as stored.
    if (request.rangeFrom > 0 || !request.compressed) {
        requestHeaders = curl_slist_append(requestHeaders, "Accept-Encoding: identity");
    } else {
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    }
    if (request.rangeFrom > 0) {
        const QByteArray range = "Range: bytes=" + QByteArray::number(request.rangeFrom) + '-';
        requestHeaders = curl_slist_append(requestHeaders, range.constData());
        if (!request.ifRange.isEmpty())
            requestHeaders = curl_slist_append(requestHeaders, ("If-Range: " + request.ifRange).constData());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, requestHeaders);

    const QByteArray authorities = RequestPolicy::caCertificates();
    if (authorities.isEmpty()) {
        SystemAuthorities::use(easy);
    } else {
        curl_blob blob{const_cast<char *>(authorities.constData()), size_t(authorities.size()), CURL_BLOB_COPY};
        curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        // Those authorities only: not the system's folder beside them.
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
}

void NetReply::Transfer::aim()
{
    curl_easy_setopt(easy, CURLOPT_URL, reply.currentUrl.toEncoded().constData());
    // Over TLS, wait for the connection being opened to the server to tell whether it
    // multiplexes rather than open another one beside it. In the clear only its first answer
    // would tell, which may be long in coming.
    curl_easy_setopt(easy, CURLOPT_PIPEWAIT, long(isTls()));
    proxy = usableProxy(RequestPolicy::proxyFor(reply.currentUrl));
    const QString name = viaProxy() ? ProxyAuthenticator::nameOf(proxy) : QString();
    if (name != reply.proxy) {
        reply.proxy = name;
        proxyLoginsTried = 0;
        proxyLogin.reset();
        if (viaProxy() && !proxy.user().isEmpty())
            proxyLogin = RequestPolicy::ProxyLogin{proxy.user(), proxy.password()};
    }
    curl_easy_setopt(easy, CURLOPT_PROXY, viaProxy() ? proxyAddress(proxy).constData() : "");

    status = 0;
    reason.clear();
    forgetAnswer();
    stop = Stop::None;
    started = false;
    lastActivity = Clock::now();
    openedSocket = CURL_SOCKET_BAD;
    reply.buffer.clear();
    reply.received = 0;
    reply.onWire = 0;
}

void NetReply::Transfer::useProxyLogin()
{
    if (proxyLogin) {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxyLogin->user.toUtf8().constData());
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxyLogin->password.toUtf8().constData());
        curl_easy_setopt(easy, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
    } else {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, nullptr);
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, nullptr);
    }
}

bool NetReply::Transfer::isTls() const
{
    return reply.currentUrl.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

QByteArray NetReply::Transfer::joined(const HeaderList &headers, const QByteArray &name)
{
    QByteArray value;
    bool first = true;
    for (const auto &field : headers) {
        if (field.first.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!std::exchange(first, false))
            value += ", ";
        value += field.second;
    }
    return value;
}

long NetReply::Transfer::info(CURLINFO what) const
{
    long value = 0;
    curl_easy_getinfo(easy, what, &value);
    return value;
}

qint64 NetReply::Transfer::wireBytes() const
{
    curl_off_t bytes = 0;
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &bytes);
    return qint64(bytes);
}

void NetReply::Transfer::noteActivity()
{
    started = true;
    lastActivity = Clock::now();
}

void NetReply::Transfer::beginAnswer(const QByteArray &statusLine)
{
    // "HTTP/1.1 200 OK", "HTTP/2 200"
    const QByteArray line = statusLine.trimmed();
    const int codeStart = line.indexOf(' ') + 1;
    const int codeEnd = line.indexOf(' ', codeStart);
    status = line.mid(codeStart, codeEnd < 0 ? -1 : codeEnd - codeStart).toInt();
    reason = codeEnd < 0 ? QByteArray() : line.mid(codeEnd + 1).trimmed();
    multiplexed = line.startsWith("HTTP/") && !line.startsWith("HTTP/1.") && !line.startsWith("HTTP/0.");
    forgetAnswer();
}

void NetReply::Transfer::forgetAnswer()
{
    headers.clear();
    headBytes = 0;
    headDone = false;
    redirecting = false;
    discardBody = false;
}

void NetReply::Transfer::addHeaderLine(const QByteArray &line)
{
    // A line folded onto the one before continues its value.
    if ((line.startsWith(' ') || line.startsWith('\t')) && !headers.isEmpty()) {
        headers.last().second += ' ' + line.trimmed();
        return;
    }
    const int colon = line.indexOf(':');
    if (colon <= 0)
        return;
    headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
}

bool NetReply::Transfer::endHead()
{
    headDone = true;
    if (status < 200)
        return true;
    if (isRedirect(status) && !header("Location").isEmpty()) {
        redirecting = true;
        discardBody = true;
        return true;
    }
    // Answered again once credentials are known, or it ends the reply with the proxy line.
    if (status == 407 && viaProxy()) {
        discardBody = true;
        return true;
    }
    const QByteArray length = header("Content-Length");
    // Which of two lengths the server meant cannot be known; guessing would cut or stall.
    if (!length.isEmpty() && !RequestPolicy::announcedLength(length)) {
        stop = Stop::UnclearLength;
        return false;
    }
    reply.statusCode = status;
    reply.reason = reason;
    reply.multiplexed = multiplexed;
    reply.headers = headers;
    headPending = true;
    multi.enqueue(reply);
    return true;
}

size_t NetReply::Transfer::onHeader(char *data, size_t size, size_t count, void *transfer)
{
    auto &self = *static_cast<Transfer *>(transfer);
    const size_t length = size * count;
    const QByteArray line(data, int(length));
    self.noteActivity();
    if (line.startsWith("HTTP/")) {
        self.beginAnswer(line);
        return length;
    }
    self.headBytes += qint64(length);
    if (self.headBytes > LongestHead) {
        self.stop = Stop::HeadTooLong;
        return 0;
    }
    if (self.headDone)
        return length; // a trailer: nothing the reader needs
    if (line.trimmed().isEmpty())
        return self.endHead() ? length : 0;
    self.addHeaderLine(line);
    return length;
}

size_t NetReply::Transfer::onBody(char *data, size_t size, size_t count, void *transfer)
{
    auto &self = *static_cast<Transfer *>(transfer);
    const size_t length = size * count;
    self.noteActivity();
    if (self.discardBody)
        return length;
    NetReply &reply = self.reply;
    const qint64 bound = reply.asked.readBufferSize;
    if (bound > 0 && reply.buffer.size() >= bound) {
        // libcurl keeps this piece and offers it again once the reader has made room.
        self.paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (reply.asked.bodyLimit >= 0 && reply.received + qint64(length) > reply.asked.bodyLimit) {
        self.stop = Stop::TooLarge;
        return 0;
    }
    reply.buffer.append(data, int(length));
    reply.received += qint64(length);
    reply.onWire = self.wireBytes();
    self.dataPending = true;
    self.multi.enqueue(reply);
    return length;
}

int NetReply::Transfer::onResolverStart(void *, void *, void *transfer)
{
    static_cast<Transfer *>(transfer)->noteActivity();
    return 0;
}

int NetReply::Transfer::onSocketOptions(void *transfer, curl_socket_t socket, curlsocktype)
{
    auto &self = *static_cast<Transfer *>(transfer);
    self.noteActivity();
    self.openedSocket = socket;
    return CURL_SOCKOPT_OK;
}

int NetReply::Transfer::onRequestReady(void *transfer, char *, char *, int peerPort, int localPort)
{
    auto &self = *static_cast<Transfer *>(transfer);
    self.noteActivity();
    const bool kept = self.openedSocket == CURL_SOCKET_BAD;
    if (kept && !self.isTls() && self.multi.leftStale(localPort, peerPort)) {
        self.stop = Stop::StaleConnection;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}
