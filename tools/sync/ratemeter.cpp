#include "ratemeter.h"

namespace {

// A rate over a shorter span than this jumps about too much to be shown.
constexpr qint64 ShortestSpanMs = 200;

} // namespace

RateMeter::RateMeter()
{
    clock.start();
}

void RateMeter::record(qint64 bytesDone)
{
    const qint64 now = clock.elapsed();
    samples.append({now, bytesDone});
    // Keep one sample older than the window, so the span covers all of it.
    while (samples.size() > 2 && samples.at(1).atMs <= now - WindowMs)
        samples.removeFirst();
}

double RateMeter::bytesPerSecond() const
{
    if (samples.size() < 2)
        return 0.0;
    const Sample &oldest = samples.constFirst();
    const Sample &newest = samples.constLast();
    const qint64 span = newest.atMs - oldest.atMs;
    if (span < ShortestSpanMs)
        return 0.0;
    return static_cast<double>(newest.bytes - oldest.bytes) * 1000.0 / static_cast<double>(span);
}
