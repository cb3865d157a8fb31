#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

class NetReply;
class QNetworkProxy;
class QUrl;

// The one place that decides how every request of the program is made and how its answer is
// judged: the transfer timeout, proxies, TLS trust, and what counts as success. The transport
// (NetTransport) applies these rules to every request.
namespace RequestPolicy {

// The proxy a request to `url` goes through: the system's configuration (see ProxyFactory),
// which leaves the local host alone. A proxy of type NoProxy means a direct connection.
QNetworkProxy proxyFor(const QUrl &url);

// Thirty seconds unless changed, for example by tests that cannot wait that long.
std::chrono::milliseconds transferTimeout();
void setTransferTimeout(std::chrono::milliseconds timeout);

// The authorities TLS peers are checked against: PEM certificates, or empty (the default) for
// the system's own. Applies to requests sent afterwards.
void setCaCertificates(const QByteArray &pem);
QByteArray caCertificates();

// A download succeeded only when the transport reports no error and the final HTTP answer is a
// 2xx one.
bool succeeded(const NetReply *reply);

// The one body length a Content-Length value names: a number, or the same number repeated (as
// a header given twice reads, "6, 6"). None when the value is empty, no number or names
// differing lengths.
std::optional<qint64> announcedLength(const QByteArray &contentLength);

// True when the reply was cancelled by someone calling abort() on it, not because it stalled.
bool wasCancelled(const NetReply *reply);

// True when the reply was given up because no data arrived for the transfer timeout.
bool timedOut(const NetReply *reply);

// "<status code> - <reason phrase>" of the final answer; "0 - " when there was no HTTP answer.
QString statusText(const NetReply *reply);

// statusText(), followed by ": " and what went wrong when the answer's status does not tell it:
// "200 - OK: Connection closed after 1000 of 5000 bytes".
QString failureText(const NetReply *reply);

// The lines to report for a failed download, in order: why no data came (the transfer timeout,
// an insecure connection, a proxy that could not be used), when known, and last the
// "Error : <failureText>." line. Safe to call on any thread.
QStringList failureLines(const NetReply *reply);

struct ProxyLogin
{
    QString user;
    QString password;
};

// Asked for the credentials of a proxy ("host:port") that wants them; no value means the user
// declined, and the request then fails with the proxy line. It always runs on the thread of the
// application object, also for transports on worker threads (which wait for the answer), so it
// may show a dialog. Given credentials are kept in memory for the rest of the session, never
// stored. An empty provider (the default) declines every proxy.
using ProxyCredentialsProvider = std::function<std::optional<ProxyLogin>(const QString &proxy)>;
void setProxyCredentialsProvider(ProxyCredentialsProvider provider);

} // namespace RequestPolicy
