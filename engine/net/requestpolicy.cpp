/*
 * Holds the network settings of the whole process and puts the outcome of a reply into words. The
 * timeout is atomic and the authorities have a mutex, so threads can set and read them at the same
 * time. failureLines() names a timeout, TLS or proxy failure in a line of its own, then adds a
 * general line from failureText(), which builds on statusText().
 */
#include "requestpolicy.h"

#include "netreply.h"
#include "proxyauthenticator.h"
#include "proxyfactory.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QUrl>

#include <atomic>
#include <mutex>

namespace {
std::atomic<qint64> timeoutMs{30000};

struct Authorities
{
    QMutex mutex;
    QByteArray pem;
};

Authorities &authorities()
{
    static Authorities state;
    return state;
}

// The failure texts are the steps' reports; their translation context stays theirs.
QString translated(const char *text)
{
    return QCoreApplication::translate("BaseSteps", text);
}

void useSystemProxies()
{
    // Happens at the first proxyFor(), so program start needs no call for it.
    static std::once_flag once;
    // Qt takes the factory over and deletes it when another one is set.
    std::call_once(once, [] { QNetworkProxyFactory::setApplicationProxyFactory(new ProxyFactory); });
}

QString timeoutLine(const NetReply *reply)
{
    // Dividing by 1000.0 keeps fractions: 1500 ms reads as 1.5 seconds.
    return translated(QT_TRANSLATE_NOOP("BaseSteps", "Error: No data arrived from <%1> for %2 seconds."))
        .arg(reply->url().toDisplayString())
        .arg(RequestPolicy::transferTimeout().count() / 1000.0);
}

QString tlsLine(const NetReply *reply)
{
    const QStringList errors = reply->tlsErrors();
    const QString host = errors.isEmpty() ? reply->url().host() : reply->tlsHost();
    // A handshake can fail without a certificate verdict (no common protocol, for one); then
    // the transport's own text is all there is.
    const QString reason = errors.isEmpty() ? reply->errorString() : errors.join(QStringLiteral("; "));
    return translated(QT_TRANSLATE_NOOP("BaseSteps", "Error: The connection to %1 is not secure: %2.")).arg(host, reason);
}

QString proxyLine(const NetReply *reply)
{
    return translated(QT_TRANSLATE_NOOP("BaseSteps", "Error: The proxy <%1> could not be used: %2.")).arg(reply->proxyName(), reply->errorString());
}
} // namespace

QNetworkProxy RequestPolicy::proxyFor(const QUrl &url)
{
    useSystemProxies();
    // Qt's query leaves the local host alone before it asks the factory.
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    // Only the first proxy offered is used; the others are no fallback.
    return proxies.isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy) : proxies.first();
}

std::chrono::milliseconds RequestPolicy::transferTimeout()
{
    return std::chrono::milliseconds(timeoutMs.load());
}

void RequestPolicy::setTransferTimeout(std::chrono::milliseconds timeout)
{
    timeoutMs = timeout.count();
}

void RequestPolicy::setCaCertificates(const QByteArray &pem)
{
    QMutexLocker lock(&authorities().mutex);
    authorities().pem = pem;
}

QByteArray RequestPolicy::caCertificates()
{
    QMutexLocker lock(&authorities().mutex);
    // The copy is made under the lock, so a later setCaCertificates() does not change what the
    // caller holds.
    return authorities().pem;
}

bool RequestPolicy::succeeded(const NetReply *reply)
{
    // Both tests are needed: a reply that ended with an error can still carry status 200.
    return reply->error() == NetReply::Error::None && reply->status() >= 200 && reply->status() < 300;
}

std::optional<qint64> RequestPolicy::announcedLength(const QByteArray &contentLength)
{
    std::optional<qint64> length;
    // Repeated headers may arrive joined by commas: "42, 42" gives 42, while "42, 43", "-1" and an
    // empty value give no length.
    for (const QByteArray &item : contentLength.split(',')) {
        bool ok = false;
        const qint64 value = item.trimmed().toLongLong(&ok);
        if (!ok || value < 0 || (length && *length != value))
            return std::nullopt;
        length = value;
    }
    return length;
}

bool RequestPolicy::timedOut(const NetReply *reply)
{
    return reply->error() == NetReply::Error::TimedOut;
}

bool RequestPolicy::wasCancelled(const NetReply *reply)
{
    return reply->error() == NetReply::Error::Cancelled;
}

QString RequestPolicy::statusText(const NetReply *reply)
{
    return QString::number(reply->status()) + QStringLiteral(" - ") + QString::fromUtf8(reply->reasonPhrase());
}

QString RequestPolicy::failureText(const NetReply *reply)
{
    const int status = reply->status();
    // An error status is its own reason; without any answer the line stays "0 - ", the lines
    // before it saying what is known.
    if (status == 0 || status >= 400 || reply->error() == NetReply::Error::None)
        return statusText(reply);
    // Reached when an answer below 400 still failed. A timeout of 30 seconds after a 200 reads
    // "200 - OK: No data arrived for 30 seconds".
    const QString reason = timedOut(reply)
        ? translated(QT_TRANSLATE_NOOP("BaseSteps", "No data arrived for %1 seconds")).arg(transferTimeout().count() / 1000.0)
        : reply->errorString();
    return statusText(reply) + QStringLiteral(": ") + reason;
}

QStringList RequestPolicy::failureLines(const NetReply *reply)
{
    QStringList lines;
    // A reply has one error, so at most one of these lines comes before the general one. A timeout
    // without any answer gives its own line and then "Error : 0 - .".
    if (timedOut(reply))
        lines << timeoutLine(reply);
    if (reply->error() == NetReply::Error::Tls)
        lines << tlsLine(reply);
    if (reply->error() == NetReply::Error::Proxy)
        lines << proxyLine(reply);
    lines << translated(QT_TRANSLATE_NOOP("BaseSteps", "Error : %1.")).arg(failureText(reply));
    return lines;
}

void RequestPolicy::setProxyCredentialsProvider(ProxyCredentialsProvider provider)
{
    ProxyAuthenticator::setProvider(std::move(provider));
}
