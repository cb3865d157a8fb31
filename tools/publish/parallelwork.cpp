#include "parallelwork.h"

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
    std::atomic<int> itemsDone{0};
    std::atomic<qint64> bytesDone{0};
    std::atomic<bool> stopped{false};

    std::mutex mutex;
    std::condition_variable workerEnded;
    int workersRunning = 0;
};

void workUntilDone(int count, const ParallelWork::Item &item, SharedProgress *shared)
{
    while (!shared->stopped) {
        const int index = shared->next++;
        if (index >= count)
            return;
        const qint64 bytes = item(index);
        if (bytes < 0) {
            shared->stopped = true;
            return;
        }
        shared->bytesDone += bytes;
        ++shared->itemsDone;
    }
}

} // namespace

ParallelWork::ParallelWork(int threads, int intervalMs)
    : threads(std::max(1, threads))
    , intervalMs(intervalMs)
{
}

int ParallelWork::run(int count, const ItemMaker &makeItem, const Progress &progress)
{
    SharedProgress shared;
    const int workerCount = std::min(threads, std::max(1, count));
    shared.workersRunning = workerCount;
    // Threads of our own, joined before this returns: a pool's threads would be waited for only
    // until their work is done, not until they have ended, so the process could exit, and
    // OpenSSL clean up at exit, before a thread's exit had handed back OpenSSL's state for it.
    std::vector<std::thread> workers;
    for (int worker = 0; worker < workerCount; ++worker) {
        workers.emplace_back([count, &makeItem, &shared] {
            {
                const Item item = makeItem();
                workUntilDone(count, item, &shared);
            }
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
            progress(shared.itemsDone, shared.bytesDone);
            lock.lock();
        }
    }
    for (std::thread &worker : workers)
        worker.join();
    progress(shared.itemsDone, shared.bytesDone);
    return std::min<int>(shared.next, count);
}
