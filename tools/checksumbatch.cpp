#include "checksumbatch.h"

#include "filechecksum.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct SharedProgress
{
    std::atomic<int> next{0};
    std::atomic<int> filesDone{0};
    std::atomic<qint64> bytesDone{0};
    std::atomic<bool> stopped{false};

    std::mutex mutex;
    std::condition_variable workerEnded;
    int workersRunning = 0;
};

void checksumUntilDone(const QVector<PackageFile *> &files, SharedProgress *shared)
{
    FileChecksum checksum;
    while (!shared->stopped) {
        const int index = shared->next++;
        if (index >= files.size())
            return;
        PackageFile *file = files.at(index);
        file->md5 = checksum.md5Hex(file->absolutePath);
        if (file->md5.isEmpty()) {
            shared->stopped = true;
            return;
        }
        shared->bytesDone += file->size;
        ++shared->filesDone;
    }
}

} // namespace

ChecksumBatch::ChecksumBatch(int threads, int intervalMs)
    : threads(std::max(1, threads))
    , intervalMs(intervalMs)
{
}

bool ChecksumBatch::run(const QVector<PackageFile *> &files, const Progress &progress)
{
    failed.clear();
    SharedProgress shared;
    const int workerCount = std::min(threads, std::max(1, static_cast<int>(files.size())));
    shared.workersRunning = workerCount;
    // Threads of our own, joined before this returns: a pool's threads would be waited for only
    // until their work is done, not until they have ended, so the process could exit, and
    // OpenSSL clean up at exit, before a thread's exit had handed back OpenSSL's state for it.
    std::vector<std::thread> workers;
    for (int worker = 0; worker < workerCount; ++worker) {
        workers.emplace_back([&files, &shared] {
            checksumUntilDone(files, &shared);
            const std::lock_guard<std::mutex> lock(shared.mutex);
            --shared.workersRunning;
            shared.workerEnded.notify_one();
        });
    }
    {
        std::unique_lock<std::mutex> lock(shared.mutex);
        while (!shared.workerEnded.wait_for(lock, std::chrono::milliseconds(intervalMs),
                                            [&shared] { return shared.workersRunning == 0; })) {
            lock.unlock();
            progress(shared.filesDone, shared.bytesDone);
            lock.lock();
        }
    }
    for (std::thread &worker : workers)
        worker.join();
    progress(shared.filesDone, shared.bytesDone);
    // Every file up to the last one handed out has been checksummed or has failed.
    const auto examinedEnd = files.cbegin() + std::min<int>(shared.next, files.size());
    const auto unread = std::find_if(files.cbegin(), examinedEnd,
                                     [](const PackageFile *file) { return file->md5.isEmpty(); });
    if (unread == examinedEnd)
        return true;
    failed = (*unread)->absolutePath;
    return false;
}
