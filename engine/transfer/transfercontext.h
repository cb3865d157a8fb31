#pragma once

#include "cleanupplan.h"
#include "partialfolder.h"

#include <QString>

#include <mutex>

class QThreadPool;
class RateLimit;
class ServerPool;
struct TransferCounters;

// What the downloads of one run share across its lanes. Set before the first file starts and
// only read afterwards, but for what the members say of themselves.
struct TransferContext
{
    QString targetFolder;
    CleanupPlan cleanup;
    PartialFolder partials{QString()};
    // Whether the partial folder could be made at the start of the run.
    bool partialsReady = false;
    // Held while a package's way is looked at, cleared and its files renamed into place: two
    // switches must not judge and change the same folders at once.
    std::mutex placing;
    // Where bodies that have all arrived are checked, and packages switched.
    QThreadPool *placingPool = nullptr;
    RateLimit *rateLimit = nullptr; // thread-safe
    ServerPool *servers = nullptr;  // thread-safe
    TransferCounters *counters = nullptr;
};
