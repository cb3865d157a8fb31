#pragma once

#include <QElapsedTimer>
#include <QtGlobal>
#include <atomic>
#include <mutex>

// A token bucket shared by every download of a run: each may read what the bucket holds, and it
// fills at the rate read from `bytesPerSecond` at every call, so a change applies at once.
// Thread-safe: the lanes of a run share one bucket.
class RateLimit
{
public:
    explicit RateLimit(const std::atomic<qint64> &bytesPerSecond);

    bool isLimited() const { return rate.load() > 0; }
    // Up to `wanted` bytes that may be read now; all of them when there is no limit.
    qint64 take(qint64 wanted);

private:
    void refill();

    const std::atomic<qint64> &rate;
    std::mutex mutex;
    QElapsedTimer clock;
    qint64 lastRefillNs = 0;
    double tokens = 0;
};
