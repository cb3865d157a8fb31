#pragma once

#include <QtGlobal>
#include <atomic>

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
    std::atomic<qint64> bytesPerSecondLimit{0};
    std::atomic<bool> cancelled{false};
};
