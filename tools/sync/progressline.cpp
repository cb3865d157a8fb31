/*
 * Turns the byte and file counts of an update and its current speed into one line of text. text()
 * joins the parts and leaves the last to timeLeft(), which gives "--:--" for a time that cannot be
 * told.
 */
#include "progressline.h"

#include <cmath>

namespace {

constexpr double BytesPerMegabyte = 1024.0 * 1024.0;
// Beyond about four days a figure means nothing to anyone waiting.
constexpr double LongestTimeLeftSeconds = 99.0 * 3600.0;

QString megabytes(qint64 bytes)
{
    return QString::number(static_cast<double>(bytes) / BytesPerMegabyte, 'f', 1);
}

QString speed(double bytesPerSecond)
{
    // The negated test also catches NaN, which fails every comparison.
    if (!(bytesPerSecond > 0.0))
        return QStringLiteral("-- MB/s");
    return QStringLiteral("%1 MB/s").arg(bytesPerSecond / BytesPerMegabyte, 0, 'f', 1);
}

QString twoDigits(qint64 number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

QString ProgressLine::timeLeft(qint64 bytesLeft, double bytesPerSecond)
{
    if (!(bytesPerSecond > 0.0) || bytesLeft < 0)
        return QStringLiteral("--:--");
    // Rounded up, so that 0:00 appears only when no bytes are left.
    const double seconds = std::ceil(static_cast<double>(bytesLeft) / bytesPerSecond);
    if (seconds > LongestTimeLeftSeconds)
        return QStringLiteral("--:--");
    const qint64 whole = static_cast<qint64>(seconds);
    const qint64 hours = whole / 3600;
    // 10930 seconds give 3 hours, 182 % 60 = 2 minutes and 10 seconds: "3:02:10".
    const qint64 minutes = whole / 60 % 60;
    const QString minutesAndSeconds = twoDigits(whole % 60);
    if (hours == 0)
        return QStringLiteral("%1:%2").arg(minutes).arg(minutesAndSeconds);
    return QStringLiteral("%1:%2:%3").arg(hours).arg(twoDigits(minutes), minutesAndSeconds);
}

QString ProgressLine::text(const TransferFigures &figures, double bytesPerSecond)
{
    // More bytes done than the total gives a negative rest, shown as "--:--".
    return QStringLiteral("%1 of %2 MB, %3 of %4 files, %5, %6 left")
        .arg(megabytes(figures.bytesDone), megabytes(figures.bytesTotal))
        .arg(figures.filesDone)
        .arg(figures.filesTotal)
        .arg(speed(bytesPerSecond),
             timeLeft(figures.bytesTotal - figures.bytesDone, bytesPerSecond));
}
