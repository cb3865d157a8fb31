#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;
class QObject;

// The one place that decides how every request of the program is made and how its answer is
// judged: redirects, the transfer timeout, proxies, TLS, and what counts as success.
namespace RequestPolicy {

// Every network access manager of the program is made here, so that proxies, TLS and
// credentials are set up alike for all of them, whatever thread they live on: the system's proxy
// configuration is used, a proxy that asks for credentials gets them from the provider below,
// and the TLS errors of a reply are kept for failureLines().
QNetworkAccessManager *makeManager(QObject *parent = nullptr);
// The same, for the downloads of an update: plain-HTTP requests of direct connections are
// answered on the manager's own thread and connections (see DirectHttpManager), the rest by Qt.
QNetworkAccessManager *makeTransferManager(QObject *parent = nullptr);

// The proxies Qt tries, in order, for a request of `manager` (which may be null) to `url`: the
// manager's own proxy when it has one, else the application's choice, which leaves the local
// host alone.
QList<QNetworkProxy> proxiesFor(const QNetworkAccessManager *manager, const QUrl &url);

// A GET request for `url`: follows redirects that are no less safe than the original request and
// is given up when no data arrives for the transfer timeout (see watch()).
QNetworkRequest prepare(const QUrl &url);

// Gives the reply a transfer timeout; call right after the request is sent.
void watch(QNetworkReply *reply);

// Thirty seconds unless changed, for example by tests that cannot wait that long.
std::chrono::milliseconds transferTimeout();
void setTransferTimeout(std::chrono::milliseconds timeout);

// A download succeeded only when the network layer reports no error and the final HTTP answer
// is a 2xx one: a redirect that was not followed is no file.
bool succeeded(const QNetworkReply *reply);

// The one body length a Content-Length value names: a number, or the same number repeated (as
// a header given twice reads, "6, 6"). None when the value is empty, no number or names
// differing lengths.
std::optional<qint64> announcedLength(const QByteArray &contentLength);

// True when the reply was cancelled by someone calling abort() on it, not because it stalled.
bool wasCancelled(const QNetworkReply *reply);

// True when the reply was given up because no data arrived for the transfer timeout.
bool timedOut(const QNetworkReply *reply);

// "<status code> - <reason phrase>" of the final answer; "0 - " when there was no HTTP answer.
QString statusText(const QNetworkReply *reply);

// statusText(), followed by ": " and what went wrong when the answer's status does not tell it:
// "200 - OK: Connection closed after 1000 of 5000 bytes".
QString failureText(const QNetworkReply *reply);

// The lines to report for a failed download, in order: why no data came (the transfer timeout,
// an insecure connection, a proxy that could not be used), when known, and last the
// "Error : <failureText>." line. Safe to call on any thread.
QStringList failureLines(const QNetworkReply *reply);

struct ProxyLogin
{
    QString user;
    QString password;
};

// Asked for the credentials of a proxy ("host:port") that wants them; no value means the user
// declined, and the request then fails with the proxy line. It always runs on the thread of the
// application object, also for managers on worker threads (which wait for the answer), so it
// may show a dialog. Given credentials are kept in memory for the rest of the session, never
// stored. An empty provider (the default) declines every proxy.
using ProxyCredentialsProvider = std::function<std::optional<ProxyLogin>(const QString &proxy)>;
void setProxyCredentialsProvider(ProxyCredentialsProvider provider);

} // namespace RequestPolicy
