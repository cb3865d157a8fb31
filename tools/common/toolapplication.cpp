#include "toolapplication.h"

#include "console.h"
#include "version.h"

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QTextCodec>
#endif

namespace {

// Names on disk, on the command line and in the index are UTF-8, and a server, a timer or cron
// often runs with a locale of another encoding or none. Qt 6 reads them as UTF-8 in any case;
// Qt 5 is told so before the application object exists, so that nothing is read another way.
int &readingNamesAsUtf8(int &argc)
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
#endif
    return argc;
}

} // namespace

ToolApplication::ToolApplication(int &argc, char **argv, const QString &name)
    : QCoreApplication(readingNamesAsUtf8(argc), argv)
{
    Console::useUtf8();
    setApplicationName(name);
    setApplicationVersion(VERSION);
}
