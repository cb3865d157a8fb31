#pragma once

#include <functional>
#include <mutex>

class DownloadJob;

// How work on other threads reaches a download job that may be gone by the time it is done: a
// call is run on the job's thread, in its event loop, unless the job has closed its mailbox.
class JobMailbox
{
public:
    explicit JobMailbox(DownloadJob *job);

    // From the job's destructor: nothing is delivered after this.
    void close();
    void post(std::function<void(DownloadJob &job)> call);

private:
    std::mutex mutex;
    DownloadJob *job;
};
