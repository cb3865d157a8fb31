#include "launcher.h"

#include "instancelock.h"
#include "mainwindow.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace {
const int RefusedExitCode = 1;
} // namespace

Launcher::Launcher(Notice alreadyRunning) : alreadyRunning(std::move(alreadyRunning))
{
}

int Launcher::run()
{
    InstanceLock lock;
    // A lock file that cannot be made at all (a folder that cannot be written) keeps no one
    // from starting: the runs report the folder's fault themselves.
    if (!lock.tryLock() && lock.isHeldByAnother()) {
        alreadyRunning(tr("Vireo-Updater is already running."));
        return RefusedExitCode;
    }
    // Made after the lock and destroyed before it is given back: while the window exists, no
    // other program touches the index copies.
    MainWindow window;
    window.show();
    return QApplication::exec();
}

void Launcher::showNotice(const QString &text)
{
    // Also for whoever started the program from a terminal or a script.
    std::fprintf(stderr, "%s\n", qPrintable(text));
    QMessageBox::information(nullptr, QStringLiteral("Vireo-Updater"), text);
}
