/*
 * Builds requests with bounded redirects and judges their replies by network error, HTTP status
 * and the mark a stalled transfer leaves; the timeout goes to each reply in watch() instead of
 * being set on the request.
 */
#include "requestpolicy.h"

#include "transferwatchdog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
std::chrono::milliseconds currentTimeout{30000};
const int MaximumRedirects = 10;
} // namespace

QNetworkAccessManager *RequestPolicy::makeManager(QObject *parent)
{
    return new QNetworkAccessManager(parent);
}

QNetworkRequest RequestPolicy::prepare(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // A longer chain ends the reply with an error, so succeeded() is false for it.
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
    // Without an HTTP answer the attribute is missing and reads as 0, which falls outside the
    // range; so does a 304 that carries no error.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

bool RequestPolicy::timedOut(const QNetworkReply *reply)
{
    return reply->property(TransferWatchdog::TimedOutProperty).toBool();
}

bool RequestPolicy::wasCancelled(const QNetworkReply *reply)
{
    // Giving up a stalled reply can leave this same error code, so the watchdog's mark tells the
    // two apart.
    return reply->error() == QNetworkReply::OperationCanceledError && !timedOut(reply);
}

QString RequestPolicy::statusText(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString reason =
        QString::fromUtf8(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    return QString::number(status) + QStringLiteral(" - ") + reason;
}
