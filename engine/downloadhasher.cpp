/*
 * Feeds added pieces to one MD5 digest, either inside add() or through a queue that a worker
 * thread empties. One mutex guards the queue, its byte count and the flags, and one condition
 * variable serves both sides, so each waiter rechecks its own condition. The digest is updated
 * unlocked while busy is set, which is why restart() waits for that to clear before resetting it.
 */
#include "downloadhasher.h"

DownloadHasher::DownloadHasher(bool threaded) : threaded(threaded)
{
    digest.reset();
    if (threaded)
        thread = std::thread([this] { run(); });
}

DownloadHasher::~DownloadHasher()
{
    if (!threaded)
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // A finishThen() callback not yet begun is dropped; join() waits for one already running.
        stopping = true;
        queue.clear();
    }
    changed.notify_all();
    thread.join();
}

void DownloadHasher::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stopping || !queue.empty() || whenDone; });
        if (stopping)
            return;
        if (queue.empty()) {
            const std::function<void(const QString &)> ready = std::move(whenDone);
            // Cleared before unlocking, or the wait would fire again for the same request.
            whenDone = nullptr;
            const QString md5 = digest.hexDigest();
            lock.unlock();
            ready(md5);
            lock.lock();
            continue;
        }
        const QByteArray data = queue.front();
        queue.pop_front();
        busy = true;
        lock.unlock();
        digest.add(data.constData(), data.size());
        lock.lock();
        busy = false;
        queuedBytes -= data.size();
        changed.notify_all();
    }
}

void DownloadHasher::drain(std::unique_lock<std::mutex> &lock)
{
    changed.wait(lock, [this] { return queue.empty() && !busy; });
}

void DownloadHasher::restart()
{
    if (threaded) {
        std::unique_lock<std::mutex> lock(mutex);
        for (const QByteArray &data : queue)
            queuedBytes -= data.size();
        queue.clear();
        whenDone = nullptr;
        drain(lock);
    }
    digest.reset();
}

void DownloadHasher::add(const QByteArray &data)
{
    if (data.isEmpty())
        return;
    if (!threaded) {
        digest.add(data.constData(), data.size());
        return;
    }
    std::unique_lock<std::mutex> lock(mutex);
    // The piece being hashed still counts. Below the limit a piece enters whatever its size: with
    // 4194303 bytes queued, one of 65536 makes 4259839.
    changed.wait(lock, [this] { return queuedBytes < MaxQueuedBytes; });
    queue.push_back(data);
    queuedBytes += data.size();
    changed.notify_all();
}

void DownloadHasher::finishThen(std::function<void(const QString &)> ready)
{
    if (!threaded) {
        ready(digest.hexDigest());
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex);
        whenDone = std::move(ready);
    }
    changed.notify_all();
}
