/*
 * Redirects this process's home and XDG folders into a temporary directory through environment
 * variables, which child processes inherit by default, and empties the QSettings store when asked.
 */
#include "testprofile.h"

#include "settingskeys.h"

#include <QDir>
#include <QSettings>

TestProfile::TestProfile()
{
    const QByteArray home = QFile::encodeName(homeDir.path());
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_RUNTIME_DIR", home + "/.runtime");
    QDir(homeDir.path()).mkpath(".runtime");
    // Qt expects the runtime folder to be open to its owner alone.
    QFile::setPermissions(homeDir.path() + "/.runtime",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TestProfile::~TestProfile() = default;

void TestProfile::clearSettings()
{
    QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    settings.clear();
    settings.sync();
}
