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
        changed.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping)
            return;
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
    changed.wait(lock, [this] { return queuedBytes < MaxQueuedBytes; });
    queue.push_back(data);
    queuedBytes += data.size();
    changed.notify_all();
}

QString DownloadHasher::finish()
{
    if (threaded) {
        std::unique_lock<std::mutex> lock(mutex);
        drain(lock);
    }
    return digest.hexDigest();
}
