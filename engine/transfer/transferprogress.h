#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

// The whole-run figures of an update as the progress bar shows them: bytes done of the bytes to
// download, the recent speed and the time left. Fed with samples of the run's counters; the
// speed is taken over the last few seconds so that it follows changes of the link.
class TransferProgress
{
public:
    // Steps of the bar's range: fine enough for a smooth bar, coarse enough for an int.
    static constexpr int Scale = 10000;

    void reset();
    void sample(qint64 done, qint64 total, qint64 received, qint64 elapsedMs);

    // Between 0 and Scale; it never goes backwards within a run.
    int value() const { return shownValue; }
    double bytesPerSecond() const;
    // "%p% — 12.3 of 456.7 MB, 8.4 MB/s, 0:53 left", "%p%" left for the bar to fill in.
    QString format() const;

    static QString formatText(qint64 done, qint64 total, double bytesPerSecond);
    // "0:53", "12:07", "1:02:03".
    static QString durationText(qint64 seconds);

private:
    struct Sample
    {
        qint64 received;
        qint64 elapsedMs;
    };
    QVector<Sample> window;
    qint64 lastDone = 0;
    qint64 lastTotal = 0;
    int shownValue = 0;
};
