// Runs the real main window on the settings of the home folder it is given in its environment:
//     vireo-crashdriver <server base address> <target folder> <downloads at once> [--once|--index]
// It prints "update" when it presses "Update" and "done" when the update and the index run after
// it have ended. With --index it only indexes (which finishes what a killed update left to
// finish) and exits.

#include "appharness.h"
#include "settingskeys.h"

#include <QApplication>
#include <QSettings>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: vireo-crashdriver SERVER TARGET DOWNLOADS [--once|--index]\n");
        return 1;
    }
    QSettings(SettingsKeys::Organisation, SettingsKeys::Application)
        .setValue(SettingsKeys::DownloadsAtOnce, arguments.at(3).toInt());
    AppHarness harness(arguments.at(1), arguments.at(2));
    if (!harness.index())
        return 2;
    if (arguments.contains(QStringLiteral("--index")))
        return 0;
    harness.selectPackages();
    std::puts("update");
    std::fflush(stdout);
    if (!harness.update(120000))
        return 3;
    std::puts("done");
    std::fflush(stdout);
    if (arguments.contains(QStringLiteral("--once")))
        return 0;
    return application.exec();
}
