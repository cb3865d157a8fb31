#pragma once

#include <QtGlobal>

#include <functional>

// Runs one piece of work for every index 0 .. count - 1 on several threads at once, handing the
// indexes out one at a time, so that a few large files do not hold up the many small ones, and
// reports the progress on the calling thread.
class ParallelWork
{
public:
    // Runs one index on a worker thread; gives the bytes it dealt with, or a negative number to
    // stop handing out further indexes.
    using Item = std::function<qint64(int index)>;
    // Called once on each worker thread, so that every thread has its own state (a digest, a
    // compressor), made and destroyed on it.
    using ItemMaker = std::function<Item()>;
    // Called on the calling thread about every `intervalMs` and once at the end.
    using Progress = std::function<void(int itemsDone, qint64 bytesDone)>;

    ParallelWork(int threads, int intervalMs);

    // Returns when every worker thread has ended; gives how many indexes were handed out, which
    // is `count` unless an item stopped the work.
    int run(int count, const ItemMaker &makeItem, const Progress &progress);

private:
    int threads;
    int intervalMs;
};
