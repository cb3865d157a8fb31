#include "storedsettings.h"

#include "settingskeys.h"

#include <QSettings>

#include <array>

namespace {

const std::array<const char *, 4> ServerKeys = {SettingsKeys::DefaultServer, SettingsKeys::Server2,
                                                SettingsKeys::Server3, SettingsKeys::Server4};

QString storedText(const char *key, const QString &fallback = QString())
{
    const QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    return settings.value(key, fallback).toString();
}

// The window reads anything but 2, 3 or 4 as server 1, values that are no numbers included.
int activeServerNumber()
{
    const QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    const int stored = settings.value(SettingsKeys::ServerActive, 1).toInt();
    return stored >= 2 && stored <= 4 ? stored : 1;
}

} // namespace

QString StoredSettings::activeServer()
{
    const QString current = storedText(SettingsKeys::CurServer);
    return current.isEmpty() ? server(activeServerNumber()) : current;
}

QString StoredSettings::server(int number)
{
    return storedText(ServerKeys.at(number - 1), SettingsKeys::builtInServerAddress());
}

QString StoredSettings::targetFolder()
{
    return storedText(SettingsKeys::FolderName);
}

QString StoredSettings::indexFileName()
{
    return storedText(SettingsKeys::IndexFile, QString::fromLatin1(SettingsKeys::IndexFileName));
}

QString StoredSettings::deleteIndexFileName()
{
    return storedText(SettingsKeys::IndexForDelFile,
                      QString::fromLatin1(SettingsKeys::IndexForDelFileName));
}
