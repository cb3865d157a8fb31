#pragma once

#include "cleanupplan.h"
#include "partialfolder.h"

#include <QString>

class RateLimit;
struct TransferCounters;

// What the downloads of one run share on the worker thread.
struct TransferContext
{
    QString targetFolder;
    CleanupPlan cleanup;
    PartialFolder partials;
    RateLimit *rateLimit = nullptr;
    TransferCounters *counters = nullptr;
};
