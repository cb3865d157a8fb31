/*
 * Turns running byte counts into a bar position, a recent speed and a line of text. Each sample
 * overwrites the totals and extends a sliding window, from which speed and text are computed on
 * demand. An object used again needs a reset first, or the old bar position stays as a floor.
 */
#include "transferprogress.h"

#include <QCoreApplication>

#include <cmath>

namespace {
constexpr qint64 SpeedWindowMs = 3000;
constexpr double Megabyte = 1024.0 * 1024.0;

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / Megabyte, 'f', 1);
}
} // namespace

void TransferProgress::reset()
{
    window.clear();
    lastDone = 0;
    lastTotal = 0;
    shownValue = 0;
}

void TransferProgress::sample(qint64 done, qint64 total, qint64 received, qint64 elapsedMs)
{
    lastDone = done;
    lastTotal = total;
    window.append({received, elapsedMs});
    // The oldest sample goes only once the next is 3000 ms old: with samples at 0, 1000, 2000 and
    // 4000, only 0 is dropped.
    while (window.size() > 2 && elapsedMs - window.at(1).elapsedMs >= SpeedWindowMs)
        window.removeFirst();
    // Multiplied before the integer division to keep the fraction: 1 of 3 gives 3333.
    const int value = total > 0 ? int(qBound(qint64(0), done * Scale / total, qint64(Scale))) : 0;
    shownValue = qMax(shownValue, value);
}

double TransferProgress::bytesPerSecond() const
{
    if (window.size() < 2)
        return 0;
    const Sample &first = window.constFirst();
    const Sample &last = window.constLast();
    const qint64 span = last.elapsedMs - first.elapsedMs;
    return span > 0 ? double(last.received - first.received) * 1000.0 / double(span) : 0;
}

QString TransferProgress::format() const
{
    return formatText(lastDone, lastTotal, bytesPerSecond());
}

QString TransferProgress::formatText(qint64 done, qint64 total, double bytesPerSecond)
{
    QString text = QCoreApplication::translate("UpdateStep", "%p% — %1 of %2 MB").arg(megabytes(done), megabytes(total));
    // Without a speed there is no time left to divide out.
    if (bytesPerSecond <= 0)
        return text;
    text += QCoreApplication::translate("UpdateStep", ", %1 MB/s").arg(QString::number(bytesPerSecond / Megabyte, 'f', 1));
    const qint64 left = qMax<qint64>(0, total - done);
    // Rounded up, so 0:00 appears only when nothing is left.
    const qint64 seconds = qint64(std::ceil(double(left) / bytesPerSecond));
    return text + QCoreApplication::translate("UpdateStep", ", %1 left").arg(durationText(seconds));
}

QString TransferProgress::durationText(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    // 3723 seconds are 62 minutes, shown as 1:02:03.
    const qint64 minutes = seconds / 60 % 60;
    const QString secondsText = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(secondsText);
    return QStringLiteral("%1:%2").arg(minutes).arg(secondsText);
}
