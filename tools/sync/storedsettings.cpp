/*
 * Answers each question about the stored settings by opening QSettings under the same organisation
 * and application names and reading from it. Single texts come through storedText(); whatever
 * depends on a server's number goes through the helpers of SettingsKeys. No state is kept between
 * calls, so the functions can be called in any order.
 */
#include "storedsettings.h"

#include "settingskeys.h"

#include <QSettings>

namespace {

QString storedText(const char *key, const QString &fallback = QString())
{
    const QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    return settings.value(key, fallback).toString();
}

} // namespace

QString StoredSettings::activeServer()
{
    const QString current = storedText(SettingsKeys::CurServer);
    if (!current.isEmpty())
        return current;
    // Without a stored current address, it is worked out from the number of the active server.
    const QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    return SettingsKeys::serverAddress(settings, SettingsKeys::activeServerNumber(settings));
}

QString StoredSettings::server(int number)
{
    const QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    return SettingsKeys::serverAddress(settings, number);
}

QString StoredSettings::publicKeyOf(const QString &server)
{
    const QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    // The active server first: two servers may share an address, and the window signs with the
    // key of the one it uses.
    const int active = SettingsKeys::activeServerNumber(settings);
    if (SettingsKeys::serverAddress(settings, active) == server)
        return SettingsKeys::serverPublicKey(settings, active);
    // Among the servers left, the lowest number with this address wins. The comparison is of exact
    // text, so a different spelling of the same address finds no key.
    for (int number = 1; number <= 4; ++number)
        if (SettingsKeys::serverAddress(settings, number) == server)
            return SettingsKeys::serverPublicKey(settings, number);
    return QString();
}

QVector<ServerChoice::Server> StoredSettings::otherServers(const QString &primary)
{
    const QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    QVector<ServerChoice::Server> servers;
    for (int number : SettingsKeys::otherServerNumbers(settings, primary))
        servers.append({SettingsKeys::serverAddress(settings, number), SettingsKeys::serverPublicKey(settings, number)});
    return servers;
}

QString StoredSettings::targetFolder()
{
    return storedText(SettingsKeys::FolderName);
}

QString StoredSettings::indexFileName()
{
    // The default applies only while the key is absent; a stored empty text comes back empty.
    return storedText(SettingsKeys::IndexFile, QString::fromLatin1(SettingsKeys::IndexFileName));
}

QString StoredSettings::deleteIndexFileName()
{
    return storedText(SettingsKeys::IndexForDelFile,
                      QString::fromLatin1(SettingsKeys::IndexForDelFileName));
}
