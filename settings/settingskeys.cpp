/*
 * Turns raw settings entries into values a run can use, with defaults for missing entries and
 * limits for numbers out of range. Servers go by number, and the address and key lookups use
 * serverKey() and publicKeyKey() to find the entry for a number. otherServerNumbers() builds on
 * these lookups to list the alternatives to a primary address. Nothing here writes to the store.
 */
#include "settingskeys.h"

#include <QCoreApplication>
#include <QSettings>
#include <QUrl>

#include <array>

#ifndef VIREO_SERVER_HOST
#error "VIREO_SERVER_HOST is set by the build"
#endif
#ifndef VIREO_SERVER_KEY
#error "VIREO_SERVER_KEY is set by the build"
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

const char *SettingsKeys::serverKey(int number)
{
    // Server 1 sits at index 0; at() throws for a number outside 1 to 4.
    static const std::array<const char *, 4> keys = {DefaultServer, Server2, Server3, Server4};
    return keys.at(number - 1);
}

const char *SettingsKeys::publicKeyKey(int number)
{
    // Starts at server 2, so number 1 throws here; serverPublicKey() answers for it before it gets
    // this far.
    static const std::array<const char *, 3> keys = {Server2Key, Server3Key, Server4Key};
    return keys.at(number - 2);
}

QString SettingsKeys::builtInServerPublicKey()
{
    return QStringLiteral(VIREO_SERVER_KEY).trimmed();
}

QString SettingsKeys::serverPublicKey(const QSettings &settings, int number)
{
    // Server 1 is the distributor's: its key comes with the build, never from the store.
    if (number == 1)
        return builtInServerPublicKey();
    return settings.value(publicKeyKey(number)).toString().trimmed();
}

int SettingsKeys::activeServerNumber(const QSettings &settings)
{
    const int stored = settings.value(ServerActive, 1).toInt();
    // The settings dialog uses this result minus one as an array index, so it has to stay within 1
    // to 4.
    return stored >= 2 && stored <= 4 ? stored : 1;
}

QString SettingsKeys::serverAddress(const QSettings &settings, int number)
{
    // The address is built at run time, so it cannot go through tr(); the dialog's context is
    // named explicitly instead.
    const QString builtIn =
        QCoreApplication::translate("Settings", builtInServerAddress().toUtf8().constData());
    // The fallback applies only to an absent entry; a stored "/" comes back as it is.
    return settings.value(serverKey(number), builtIn).toString();
}

bool SettingsKeys::useOtherServers(const QSettings &settings)
{
    return settings.value(UseOtherServers, true).toBool();
}

QVector<int> SettingsKeys::otherServerNumbers(const QSettings &settings, const QString &primary)
{
    QVector<int> numbers;
    if (!useOtherServers(settings))
        return numbers;
    // Starting with `primary` keeps it out of the result. Addresses are compared as exact text; if
    // servers 2 and 3 share one, only 2 is listed.
    QStringList seen{primary};
    for (int number = 1; number <= 4; ++number) {
        // Without this check, a server never stored would appear with the built-in address.
        if (number > 1 && !settings.contains(serverKey(number)))
            continue;
        const QString address = serverAddress(settings, number);
        // An empty field is stored as "/": no server at all.
        if (QUrl(address).host().isEmpty() || seen.contains(address))
            continue;
        seen.append(address);
        numbers.append(number);
    }
    return numbers;
}

int SettingsKeys::downloadsAtOnce()
{
    const QSettings settings(Organisation, Application);
    bool isNumber = false;
    const int stored = settings.value(DownloadsAtOnce).toInt(&isNumber);
    // A missing entry also ends here. Numbers are clamped instead: 0 gives 1 and 40 gives 16.
    if (!isNumber)
        return DownloadsAtOnceDefault;
    return qBound(DownloadsAtOnceMinimum, stored, DownloadsAtOnceMaximum);
}

qint64 SettingsKeys::downloadRateLimitBytesPerSecond()
{
    const QSettings settings(Organisation, Application);
    bool isNumber = false;
    const qint64 kilobytes = settings.value(DownloadRateLimit).toLongLong(&isNumber);
    // Capped before the multiplication, so a huge stored number cannot overflow. 500 gives 512000;
    // zero, negative or unreadable values give 0.
    return isNumber && kilobytes > 0 ? qMin<qint64>(kilobytes, DownloadRateLimitMaximum) * 1024 : 0;
}
