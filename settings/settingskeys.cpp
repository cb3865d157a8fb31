#include "settingskeys.h"

#include <QSettings>

#ifndef VIREO_SERVER_HOST
#error "VIREO_SERVER_HOST is set by the build"
#endif

QString SettingsKeys::builtInServerAddress()
{
    return QStringLiteral("http://" VIREO_SERVER_HOST "/package/");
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
