#include "childprocess.h"

#include <windows.h>

namespace {

// One job for every program the test starts; the system closes its handle when the test
// process ends, however it ends, and then ends what is still in the job.
HANDLE endsWithThisProcess()
{
    static const HANDLE job = [] {
        const HANDLE made = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        return made;
    }();
    return job;
}

} // namespace

ChildProcess::ChildProcess(QObject *parent) : QProcess(parent)
{
    connect(this, &QProcess::started, this, [this] {
        const HANDLE process = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(processId()));
        if (!process)
            return;
        AssignProcessToJobObject(endsWithThisProcess(), process);
        CloseHandle(process);
    });
}
