#include "ratelimit.h"

namespace {
// The bucket holds at most this share of a second's bytes, so a pause does not turn into a burst.
constexpr double BurstSeconds = 0.05;
// The least it lets through at once, unless less is asked for: about one pump interval's bytes.
constexpr double SmallestGrantSeconds = 0.01;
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
    const std::lock_guard<std::mutex> lock(mutex);
    if (!isLimited()) {
        lastRefillNs = clock.nsecsElapsed();
        tokens = 0;
        return wanted;
    }
    refill();
    // Nothing until a worthwhile piece has gathered: handing out the few bytes that arrive
    // between two reads would turn every read into a stream of tiny ones, each freeing room in
    // the reply for more data and so for another read, and the thread would do nothing else.
    const double smallestGrant = qMin(double(wanted), qMax(double(rate.load()) * SmallestGrantSeconds, 4096.0));
    if (tokens < smallestGrant)
        return 0;
    const qint64 granted = qMin(wanted, qint64(tokens));
    tokens -= double(granted);
    return qMax<qint64>(0, granted);
}
