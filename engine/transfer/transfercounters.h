#pragma once

#include <QtGlobal>
#include <atomic>
#include <memory>

// What the threads of a transfer run share: counters written by the worker and read by anyone,
// the cancel flag and the rate limit, which any thread may set.
struct TransferCounters
{
    // Bytes of the run's listed sizes that are done: received, or given up with their file.
    // It never goes backwards, also when a download starts over.
    std::atomic<qint64> bytesDone{0};
    std::atomic<qint64> bytesTotal{0};
    // Every body byte received, retries included: what the link has carried, counted as the
    // files' own bytes (decoded, where the server sent a body compressed).
    std::atomic<qint64> bytesReceived{0};
    // The same per file, by its position in the run's list: the table shows each package's share
    // a few times a second, and an array of counters costs the lanes no lock.
    std::unique_ptr<std::atomic<qint64>[]> fileBytesDone;
    int files = 0;
    std::atomic<qint64> bytesPerSecondLimit{0};
    std::atomic<bool> cancelled{false};

    // Sized before the first file starts, never while the lanes count.
    void sizeFiles(int count)
    {
        fileBytesDone = std::make_unique<std::atomic<qint64>[]>(size_t(qMax(0, count)));
        files = qMax(0, count);
    }
    void countDone(int index, qint64 bytes)
    {
        bytesDone += bytes;
        if (index >= 0 && index < files)
            fileBytesDone[size_t(index)] += bytes;
    }
    qint64 fileDone(int index) const
    {
        return index >= 0 && index < files ? fileBytesDone[size_t(index)].load() : 0;
    }
};
