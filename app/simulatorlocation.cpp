#include "simulatorlocation.h"

QString SimulatorLocation::fileDialogFilter(Platform platform)
{
    switch (platform) {
    case Platform::MacOs:
        return QStringLiteral("X-Plane*.app (X-Plane*.app)");
    case Platform::Windows:
        return QStringLiteral("X-Plane*.exe (X-Plane*.exe)");
    case Platform::OtherUnix:
        break;
    }
    return QStringLiteral("X-Plane* (X-Plane*)");
}

QString SimulatorLocation::installationFolderOf(const QString &chosenFile, Platform platform)
{
    // Qt's dialogs answer with "/", but a name typed into Windows' own dialog or pasted from
    // Explorer may keep its backslashes; on Unix a backslash is an ordinary character of a name.
    QString file = chosenFile;
    if (platform == Platform::Windows)
        file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return file.left(file.lastIndexOf(QLatin1Char('/')) + 1);
}
