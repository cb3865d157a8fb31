#include "requestpolicy.h"

#include "directhttpmanager.h"
#include "proxyauthenticator.h"
#include "proxyfactory.h"
#include "transferwatchdog.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QSslError>

#include <mutex>

namespace {
std::chrono::milliseconds currentTimeout{30000};
const int MaximumRedirects = 10;

// Kept on the reply by the manager's sslErrors handler: the host that failed the check and what
// was wrong with its certificate.
const char TlsHostProperty[] = "vireoTlsHost";
const char TlsErrorsProperty[] = "vireoTlsErrors";

// The failure texts are the steps' reports; their translation context stays theirs.
QString translated(const char *text)
{
    return QCoreApplication::translate("BaseSteps", text);
}

void useSystemProxies()
{
    static std::once_flag once;
    // Qt takes the factory over and deletes it when another one is set.
    std::call_once(once, [] { QNetworkProxyFactory::setApplicationProxyFactory(new ProxyFactory); });
}

void keepTlsErrors(QNetworkReply *reply, const QList<QSslError> &errors)
{
    QStringList texts;
    for (const QSslError &error : errors)
        texts << error.errorString();
    reply->setProperty(TlsHostProperty, reply->url().host());
    reply->setProperty(TlsErrorsProperty, texts);
}

QNetworkProxy proxyUsedFor(const QNetworkReply *reply)
{
    const QList<QNetworkProxy> proxies = RequestPolicy::proxiesFor(reply->manager(), reply->url());
    return proxies.isEmpty() ? QNetworkProxy() : proxies.first();
}

// With an HTTP proxy the program connects to the proxy only, so a connection that fails before
// any HTTP answer failed at the proxy; Qt reports most of these with the codes of a direct
// connection (a tunnel the proxy refused as an unknown network error).
bool failedAtProxy(const QNetworkReply *reply)
{
    const QNetworkReply::NetworkError error = reply->error();
    if (error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::UnknownProxyError)
        return true;
    const bool beforeAnswer = error == QNetworkReply::ConnectionRefusedError
        || error == QNetworkReply::HostNotFoundError || error == QNetworkReply::UnknownNetworkError;
    return beforeAnswer && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()
        && proxyUsedFor(reply).type() != QNetworkProxy::NoProxy;
}

QString timeoutLine(const QNetworkReply *reply)
{
    return translated("Error: No data arrived from <%1> for %2 seconds.")
        .arg(reply->url().toDisplayString())
        .arg(RequestPolicy::transferTimeout().count() / 1000.0);
}

QString tlsLine(const QNetworkReply *reply)
{
    const QStringList errors = reply->property(TlsErrorsProperty).toStringList();
    const QString host = errors.isEmpty() ? reply->url().host() : reply->property(TlsHostProperty).toString();
    // A handshake can fail without a certificate verdict (no common protocol, for one); then
    // the network layer's own text is all there is.
    const QString reason = errors.isEmpty() ? reply->errorString() : errors.join(QStringLiteral("; "));
    return translated("Error: The connection to %1 is not secure: %2.").arg(host, reason);
}

QString proxyLine(const QNetworkReply *reply)
{
    const QNetworkProxy proxy = proxyUsedFor(reply);
    // Qt's text for a proxy whose name does not resolve names the server instead.
    const QString reason = reply->error() == QNetworkReply::HostNotFoundError
        ? translated("Host %1 not found").arg(proxy.hostName())
        : reply->errorString();
    return translated("Error: The proxy <%1> could not be used: %2.").arg(ProxyAuthenticator::nameOf(proxy), reason);
}


QNetworkAccessManager *setUp(QNetworkAccessManager *manager)
{
    useSystemProxies();
    // Direct connections: both handlers must have done their work before the signal returns,
    // the credentials to be used at all and the errors to be there when the reply finishes.
    QObject::connect(manager, &QNetworkAccessManager::sslErrors, manager, &keepTlsErrors, Qt::DirectConnection);
    QObject::connect(manager, &QNetworkAccessManager::proxyAuthenticationRequired, manager,
                     &ProxyAuthenticator::authenticate, Qt::DirectConnection);
    return manager;
}
} // namespace

QNetworkAccessManager *RequestPolicy::makeManager(QObject *parent)
{
    return setUp(new QNetworkAccessManager(parent));
}

QNetworkAccessManager *RequestPolicy::makeTransferManager(QObject *parent)
{
    return setUp(new DirectHttpManager(parent));
}

QList<QNetworkProxy> RequestPolicy::proxiesFor(const QNetworkAccessManager *manager, const QUrl &url)
{
    if (manager && manager->proxy().type() != QNetworkProxy::DefaultProxy)
        return {manager->proxy()};
    return QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
}

QNetworkRequest RequestPolicy::prepare(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaximumRedirects);
    return request;
}

void RequestPolicy::watch(QNetworkReply *reply)
{
    new TransferWatchdog(reply, currentTimeout);
}

std::chrono::milliseconds RequestPolicy::transferTimeout()
{
    return currentTimeout;
}

void RequestPolicy::setTransferTimeout(std::chrono::milliseconds timeout)
{
    currentTimeout = timeout;
}

bool RequestPolicy::succeeded(const QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

std::optional<qint64> RequestPolicy::announcedLength(const QByteArray &contentLength)
{
    std::optional<qint64> length;
    for (const QByteArray &item : contentLength.split(',')) {
        bool ok = false;
        const qint64 value = item.trimmed().toLongLong(&ok);
        if (!ok || value < 0 || (length && *length != value))
            return std::nullopt;
        length = value;
    }
    return length;
}

bool RequestPolicy::timedOut(const QNetworkReply *reply)
{
    return reply->property(TransferWatchdog::TimedOutProperty).toBool();
}

bool RequestPolicy::wasCancelled(const QNetworkReply *reply)
{
    return reply->error() == QNetworkReply::OperationCanceledError && !timedOut(reply);
}

QString RequestPolicy::statusText(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason =
        QString::fromUtf8(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    return QString::number(status) + QStringLiteral(" - ") + reason;
}

QString RequestPolicy::failureText(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An error status is its own reason; without any answer the line stays "0 - ", the lines
    // before it saying what is known.
    if (status == 0 || status >= 400 || reply->error() == QNetworkReply::NoError)
        return statusText(reply);
    const QString reason = timedOut(reply)
        ? translated("No data arrived for %1 seconds").arg(transferTimeout().count() / 1000.0)
        : reply->errorString();
    return statusText(reply) + QStringLiteral(": ") + reason;
}

QStringList RequestPolicy::failureLines(const QNetworkReply *reply)
{
    QStringList lines;
    if (timedOut(reply))
        lines << timeoutLine(reply);
    if (reply->error() == QNetworkReply::SslHandshakeFailedError)
        lines << tlsLine(reply);
    if (failedAtProxy(reply))
        lines << proxyLine(reply);
    lines << translated("Error : %1.").arg(failureText(reply));
    return lines;
}

void RequestPolicy::setProxyCredentialsProvider(ProxyCredentialsProvider provider)
{
    ProxyAuthenticator::setProvider(std::move(provider));
}
