#include "settingskeys.h"

#include <QSettings>

#ifndef VIREO_SERVER_HOST
#error "VIREO_SERVER_HOST is set by the build"
#endif

QString SettingsKeys::builtInServerAddress()
{
    // A distributor may name the scheme ("https://host"); a bare host is served over http.
    QString server = QStringLiteral(VIREO_SERVER_HOST);
    if (!server.startsWith(QLatin1String("http://")) && !server.startsWith(QLatin1String("https://")))
        server.prepend(QLatin1String("http://"));
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    return server + QStringLiteral("/package/");
}

int SettingsKeys::downloadsAtOnce()
{
    const QSettings settings(Organisation, Application);
    bool isNumber = false;
    const int stored = settings.value(DownloadsAtOnce).toInt(&isNumber);
    if (!isNumber)
        return DownloadsAtOnceDefault;
    return qBound(DownloadsAtOnceMinimum, stored, DownloadsAtOnceMaximum);
}

qint64 SettingsKeys::downloadRateLimitBytesPerSecond()
{
    const QSettings settings(Organisation, Application);
    bool isNumber = false;
    const qint64 kilobytes = settings.value(DownloadRateLimit).toLongLong(&isNumber);
    return isNumber && kilobytes > 0 ? qMin<qint64>(kilobytes, DownloadRateLimitMaximum) * 1024 : 0;
}
