#pragma once

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Takes the pieces of a download off the thread that reads the socket: a thread of its own
// works through them, behind a bounded queue, so that a piece costs the reader only the
// hand-over while memory stays small when the work is the slower side. Without a thread the
// work is done at once, where the piece is added.
class PieceQueue
{
public:
    virtual ~PieceQueue();
    PieceQueue(const PieceQueue &) = delete;
    PieceQueue &operator=(const PieceQueue &) = delete;

    // Waits while the queue is full.
    void add(const QByteArray &piece);
    // Waits until every piece added has been worked through.
    void drain();
    // Drops the pieces not yet worked through, then waits for the one in hand.
    void dropQueued();

protected:
    explicit PieceQueue(bool threaded);
    // Ends the thread; a class that works the pieces calls it in its destructor, before its own
    // members go.
    void stop();
    // Calls `ready` once every piece added has been worked through: at once without a thread,
    // else from the thread, so the caller goes on meanwhile. Nothing may be added until it ran.
    void whenDrained(std::function<void()> ready);
    // On the queue's thread, or at once without one.
    virtual void work(const QByteArray &piece) = 0;

private:
    void run();

    static constexpr qint64 MaxQueuedBytes = 4 * 1024 * 1024;

    const bool threaded;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QByteArray> queue;
    std::function<void()> whenDone;
    qint64 queuedBytes = 0;
    bool busy = false;
    bool stopping = false;
    std::thread thread;
};
