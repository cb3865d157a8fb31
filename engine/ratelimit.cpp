#include "ratelimit.h"

namespace {
// The bucket holds at most this share of a second's bytes, so a pause does not turn into a burst.
constexpr double BurstSeconds = 0.05;
} // namespace

RateLimit::RateLimit(const std::atomic<qint64> &bytesPerSecond) : rate(bytesPerSecond)
{
    clock.start();
}

void RateLimit::refill()
{
    const qint64 now = clock.nsecsElapsed();
    const double perSecond = double(rate.load());
    tokens += perSecond * double(now - lastRefillNs) / 1e9;
    // At least one read buffer's worth, or a slow limit could never let a whole chunk through.
    tokens = qMin(tokens, qMax(perSecond * BurstSeconds, 4096.0));
    lastRefillNs = now;
}

qint64 RateLimit::take(qint64 wanted)
{
    if (!isLimited()) {
        lastRefillNs = clock.nsecsElapsed();
        tokens = 0;
        return wanted;
    }
    refill();
    const qint64 granted = qMin(wanted, qint64(tokens));
    tokens -= double(granted);
    return qMax<qint64>(0, granted);
}
