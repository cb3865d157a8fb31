/*
 * Registers an object as Qt's handler for chosen URL schemes, records each URL it receives, and
 * unregisters on destruction.
 */
#include "desktopcatcher.h"

#include <QDesktopServices>

DesktopCatcher::DesktopCatcher(const QStringList &schemes) : schemes(schemes)
{
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, this, "openUrl");
}

DesktopCatcher::~DesktopCatcher()
{
    for (const QString &scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void DesktopCatcher::openUrl(const QUrl &url)
{
    urls << url;
}
