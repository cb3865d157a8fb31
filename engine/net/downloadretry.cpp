#include "downloadretry.h"

#include "netreply.h"

#include <QLocale>

#include <atomic>

namespace {
std::atomic<qint64> unitMs{1000};

// What a later try may well not meet again: a server or network that is down or overloaded for
// a moment, a cut or garbled transfer. A refused certificate, proxy or redirect, a body too
// large and a cancel stay as they are.
bool isTransientError(NetReply::Error error)
{
    switch (error) {
    case NetReply::Error::ConnectionRefused:
    case NetReply::Error::HostNotFound:
    case NetReply::Error::ConnectionClosed:
    case NetReply::Error::TimedOut:
    case NetReply::Error::Protocol:
    case NetReply::Error::Other:
        return true;
    default:
        return false;
    }
}

std::optional<QDateTime> httpDate(const QByteArray &value)
{
    // RFC 7231's preferred form; the obsolete ones are not worth a retry schedule.
    QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(value.trimmed()),
                                             QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!date.isValid())
        return std::nullopt;
    date.setTimeSpec(Qt::UTC);
    return date;
}
} // namespace

bool DownloadRetry::isTransientStatus(int httpStatus)
{
    switch (httpStatus) {
    case 408: case 429: case 500: case 502: case 503: case 504:
        return true;
    default:
        return false;
    }
}

DownloadRetry::Kind DownloadRetry::classify(const NetReply *reply)
{
    const int status = reply->status();
    if (status >= 400)
        return isTransientStatus(status) ? Kind::Transient : Kind::Final;
    // A body cut short of its announced length ends with the connection closed under it.
    return isTransientError(reply->error()) ? Kind::Transient : Kind::Final;
}

std::optional<std::chrono::seconds> DownloadRetry::retryAfter(const QByteArray &value, const QDateTime &now)
{
    const QByteArray trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qint64 seconds = trimmed.toLongLong(&isNumber);
    if (isNumber)
        return seconds < 0 ? std::nullopt : std::optional<std::chrono::seconds>(seconds);
    const std::optional<QDateTime> date = httpDate(trimmed);
    if (!date)
        return std::nullopt;
    return std::chrono::seconds(qMax<qint64>(0, now.secsTo(*date)));
}

std::chrono::milliseconds DownloadRetry::delayBefore(int retry, const NetReply *reply)
{
    const std::chrono::milliseconds unit = backoffUnit();
    if (reply) {
        const std::optional<std::chrono::seconds> asked =
            retryAfter(reply->rawHeader("Retry-After"), QDateTime::currentDateTimeUtc());
        if (asked && *asked <= LongestRetryAfter)
            return unit * asked->count();
    }
    return unit * (qint64(1) << qBound(0, retry - 1, 10));
}

std::chrono::milliseconds DownloadRetry::backoffUnit()
{
    return std::chrono::milliseconds(unitMs.load());
}

void DownloadRetry::setBackoffUnit(std::chrono::milliseconds unit)
{
    unitMs = unit.count();
}
