#include "childprocess.h"

#include <csignal>
#include <sys/prctl.h>

namespace {

// Runs in the child between fork and exec; the request outlives the exec. SIGTERM rather than
// SIGKILL: it is nginx's fast shutdown, in which the master also stops its worker.
void stopWithParent()
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

} // namespace

ChildProcess::ChildProcess(QObject *parent) : QProcess(parent)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    setChildProcessModifier(stopWithParent);
#endif
}

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
void ChildProcess::setupChildProcess()
{
    stopWithParent();
}
#endif
