#include "stopsignals.h"

#include <QMetaObject>

#include <windows.h>

namespace {

StopSignals *watcher = nullptr;

// Called on a thread of its own: the request is queued to the watcher's thread. The codes are
// those a shell gives a program ended by SIGINT and SIGTERM.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    const int exitCode = event == CTRL_C_EVENT ? 130 : 143;
    QMetaObject::invokeMethod(watcher, "stopRequested", Qt::QueuedConnection, Q_ARG(int, exitCode));
    return TRUE;
}

} // namespace

void StopSignals::watch()
{
    watcher = this;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void StopSignals::unwatch()
{
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    watcher = nullptr;
}
