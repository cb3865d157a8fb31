#include "jobmailbox.h"

#include "downloadjob.h"

JobMailbox::JobMailbox(DownloadJob *job) : job(job) {}

void JobMailbox::close()
{
    const std::lock_guard<std::mutex> lock(mutex);
    job = nullptr;
}

void JobMailbox::post(std::function<void(DownloadJob &job)> call)
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (!job)
        return;
    // A call still queued when the job is deleted goes with it.
    QMetaObject::invokeMethod(job, [target = job, call = std::move(call)] { call(*target); },
                              Qt::QueuedConnection);
}
