#pragma once

#include "md5digest.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The MD5 of a download, taken while it arrives. For a large file the hashing runs on a thread
// of its own, so that reading the socket and hashing overlap and a download goes at the speed of
// the slower of the two; the queue between them is bounded, so memory stays small when hashing
// is the slower one. Small files are hashed where they are read: a thread would cost more.
class DownloadHasher
{
public:
    // Large enough that the hand-over is worth it.
    static constexpr qint64 ThreadedFrom = 256 * 1024;

    explicit DownloadHasher(bool threaded);
    ~DownloadHasher();
    DownloadHasher(const DownloadHasher &) = delete;
    DownloadHasher &operator=(const DownloadHasher &) = delete;

    // Starts a new digest, dropping whatever was added before.
    void restart();
    // Waits while the queue is full.
    void add(const QByteArray &data);
    // Hands the lower-case hexadecimal MD5 of everything added since restart() to `ready`: at
    // once for a hasher without a thread, else from its thread once the queue is hashed, so the
    // caller goes on meanwhile. Nothing more may be added until restart().
    void finishThen(std::function<void(const QString &md5)> ready);

private:
    void run();
    void drain(std::unique_lock<std::mutex> &lock);

    static constexpr qint64 MaxQueuedBytes = 4 * 1024 * 1024;

    Md5Digest digest;
    const bool threaded;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QByteArray> queue;
    std::function<void(const QString &)> whenDone;
    qint64 queuedBytes = 0;
    bool busy = false;
    bool stopping = false;
    std::thread thread;
};
