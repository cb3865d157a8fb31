#pragma once

#include <QElapsedTimer>
#include <QVector>
#include <QtGlobal>

// The recent transfer speed: bytes over the last few seconds, so that the time left follows a
// changing line instead of the average since the start.
class RateMeter
{
public:
    static constexpr qint64 WindowMs = 5000;

    RateMeter();

    // Records the bytes done so far (a running total).
    void record(qint64 bytesDone);
    // Bytes per second over the window; 0 until a second sample lies at least 200 ms back.
    double bytesPerSecond() const;

private:
    struct Sample
    {
        qint64 atMs;
        qint64 bytes;
    };

    QElapsedTimer clock;
    QVector<Sample> samples;
};
