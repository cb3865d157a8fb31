#include "simulatorlocation.h"

QString SimulatorLocation::fileDialogFilter()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("X-Plane*.app (X-Plane*.app)");
#elif defined(Q_OS_WIN)
    return QStringLiteral("X-Plane*.exe (X-Plane*.exe)");
#else
    return QStringLiteral("X-Plane* (X-Plane*)");
#endif
}

QString SimulatorLocation::installationFolderOf(const QString &chosenFile)
{
    return chosenFile.left(chosenFile.lastIndexOf(QLatin1Char('/')) + 1);
}
