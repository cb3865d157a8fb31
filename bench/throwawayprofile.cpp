/*
 * Redirects the process's home and XDG folders through environment variables, which affect only
 * paths looked up afterwards.
 */
#include "throwawayprofile.h"

#include <QDir>
#include <QFile>

ThrowAwayProfile::ThrowAwayProfile()
{
    const QByteArray home = QFile::encodeName(homeDir.path());
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_RUNTIME_DIR", home + "/.runtime");
    // The runtime folder must already exist and be open to its owner alone, as the XDG rules ask.
    QDir(homeDir.path()).mkpath(QStringLiteral(".runtime"));
    QFile::setPermissions(homeDir.path() + QStringLiteral("/.runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
