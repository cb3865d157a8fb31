#include "settingskeys.h"

#ifndef VIREO_SERVER_HOST
#error "VIREO_SERVER_HOST is set by the build"
#endif

QString SettingsKeys::builtInServerAddress()
{
    return QStringLiteral("http://" VIREO_SERVER_HOST "/package/");
}
