/*
 * Turns the progress of two successive phases into lines of text, flushed one by one. Both slots
 * hand report() a word for their phase; a change of that word marks a new phase and restarts the
 * clock, so the rates of one phase do not include the time of the other. While files remain a line
 * gives counts, and once all are done it gives totals and rates.
 */
#include "progressprinter.h"

#include <QString>

#include <algorithm>

namespace {

// Megabytes as the program counts them: 2^20 bytes.
double megabytes(qint64 bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

} // namespace

ProgressPrinter::ProgressPrinter(QObject *parent, FILE *stream)
    : QObject(parent)
    , stream(stream)
{
    clock.start();
}

void ProgressPrinter::showProgress(int filesDone, int filesTotal, qint64 bytesDone,
                                   qint64 bytesTotal)
{
    report(QStringLiteral("checksummed"), filesDone, filesTotal, bytesDone, bytesTotal);
}

void ProgressPrinter::showCompressionProgress(int filesDone, int filesTotal, qint64 bytesDone,
                                              qint64 bytesTotal)
{
    report(QStringLiteral("compressed"), filesDone, filesTotal, bytesDone, bytesTotal);
}

void ProgressPrinter::report(const QString &done, int filesDone, int filesTotal,
                             qint64 bytesDone, qint64 bytesTotal)
{
    // Checksumming is timed from the start; compressing, which follows it, from its own first
    // report.
    if (done != reporting) {
        if (!reporting.isEmpty())
            clock.start();
        reporting = done;
    }
    // A total of 0 files goes straight to the closing line.
    if (filesDone < filesTotal) {
        print(QStringLiteral("%1 %2 of %3 files, %4 of %5 MB")
                  .arg(done)
                  .arg(filesDone)
                  .arg(filesTotal)
                  .arg(megabytes(bytesDone), 0, 'f', 1)
                  .arg(megabytes(bytesTotal), 0, 'f', 1));
        return;
    }
    // At least one millisecond is assumed, so the rates never divide by zero: 3 files in 0 ms
    // count as 0.001 s and give 3000 files/s.
    const double seconds = std::max<qint64>(clock.elapsed(), 1) / 1000.0;
    print(QStringLiteral("%1 %2 files, %3 MB in %4 s (%5 files/s, %6 MB/s)")
              .arg(done)
              .arg(filesTotal)
              .arg(megabytes(bytesTotal), 0, 'f', 1)
              .arg(seconds, 0, 'f', 2)
              .arg(filesTotal / seconds, 0, 'f', 0)
              .arg(megabytes(bytesTotal) / seconds, 0, 'f', 1));
}

void ProgressPrinter::print(const QString &line)
{
    std::fprintf(stream, "vireo-publish: %s\n", line.toLocal8Bit().constData());
    // Shows the line at once even when the stream is buffered, as it can be when sent to a file.
    std::fflush(stream);
}
