/*
 * Stops a child process by request, then by force, blocking about fifteen seconds at most.
 */
#include "childprocess.h"

void ChildProcess::stop()
{
    if (state() == NotRunning)
        return;
    terminate();
    if (!waitForFinished(10000)) {
        kill();
        waitForFinished(5000);
    }
}
