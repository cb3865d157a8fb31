/*
 * Threaded, add() appends pieces and run() hands them to work() oldest first, with the lock
 * released so the adder can go on. One mutex guards the shared state, and one condition variable
 * serves both sides, so wakeups go to all and each waiter rechecks its own condition. A completion
 * call waits until the queue is empty.
 */
#include "piecequeue.h"

PieceQueue::PieceQueue(bool threaded) : threaded(threaded) {}

PieceQueue::~PieceQueue()
{
    stop();
}

// A second call, from the base destructor, finds the thread already joined. A piece in hand is
// still finished.
void PieceQueue::stop()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        queue.clear();
        whenDone = nullptr;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

void PieceQueue::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return stopping || !queue.empty() || whenDone; });
        if (stopping)
            return;
        if (queue.empty()) {
            // A moved-from std::function has unspecified content, so it is also cleared
            // explicitly.
            const std::function<void()> ready = std::move(whenDone);
            whenDone = nullptr;
            // Busy meanwhile, so that drain() and dropQueued() also wait for the call.
            busy = true;
            lock.unlock();
            ready();
            lock.lock();
            busy = false;
            changed.notify_all();
            continue;
        }
        const QByteArray piece = queue.front();
        queue.pop_front();
        busy = true;
        lock.unlock();
        work(piece);
        lock.lock();
        busy = false;
        // Subtracted only after the work, so the piece in hand counts towards the limit.
        queuedBytes -= piece.size();
        changed.notify_all();
    }
}

void PieceQueue::add(const QByteArray &piece)
{
    if (piece.isEmpty())
        return;
    if (!threaded) {
        work(piece);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex);
    // Started with the first piece: `work` is not callable while a subclass is being built.
    if (!thread.joinable())
        thread = std::thread([this] { run(); });
    // The limit is checked before adding: at 4194303 bytes a 65536-byte piece still enters, making
    // 4259839.
    changed.wait(lock, [this] { return queuedBytes < MaxQueuedBytes; });
    queue.push_back(piece);
    queuedBytes += piece.size();
    changed.notify_all();
}

void PieceQueue::drain()
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return queue.empty() && !busy && !whenDone; });
}

void PieceQueue::dropQueued()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (const QByteArray &piece : queue)
        queuedBytes -= piece.size();
    queue.clear();
    whenDone = nullptr;
    changed.wait(lock, [this] { return !busy; });
}

void PieceQueue::whenDrained(std::function<void()> ready)
{
    if (!threaded) {
        ready();
        return;
    }
    std::unique_lock<std::mutex> lock(mutex);
    // Without a running thread nothing is queued; unlocking first lets `ready` use the queue
    // without deadlock.
    if (!thread.joinable()) {
        lock.unlock();
        ready();
        return;
    }
    whenDone = std::move(ready);
    changed.notify_all();
}
