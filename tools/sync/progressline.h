#pragma once

#include <QString>
#include <QtGlobal>

// Where an update stands, as the progress line shows it.
struct TransferFigures
{
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
    int filesDone = 0;
    int filesTotal = 0;
};

// The text of the progress line: bytes, files, speed and time left, like
// "12.3 of 45.6 MB, 17 of 120 files, 2.1 MB/s, 0:15 left". A speed of 0 or less is not known yet.
namespace ProgressLine {

QString text(const TransferFigures &figures, double bytesPerSecond);
// "0:15", "12:05", "3:02:10"; "--:--" when it cannot be told.
QString timeLeft(qint64 bytesLeft, double bytesPerSecond);

} // namespace ProgressLine
