/*
 * Writes checksumming progress to a stream, one whole line per call. The clock starts at
 * construction, so the closing line's rates cover the time since then.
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
    // Equal counts select the closing line, so an empty tree, 0 of 0, goes straight to it.
    if (filesDone < filesTotal) {
        print(QStringLiteral("checksummed %1 of %2 files, %3 of %4 MB")
                  .arg(filesDone)
                  .arg(filesTotal)
                  .arg(megabytes(bytesDone), 0, 'f', 1)
                  .arg(megabytes(bytesTotal), 0, 'f', 1));
        return;
    }
    // At least 1 ms, so the rates never divide by zero; 30 files in 1500 ms give 20 files/s.
    const double seconds = std::max<qint64>(clock.elapsed(), 1) / 1000.0;
    print(QStringLiteral("checksummed %1 files, %2 MB in %3 s (%4 files/s, %5 MB/s)")
              .arg(filesTotal)
              .arg(megabytes(bytesTotal), 0, 'f', 1)
              .arg(seconds, 0, 'f', 2)
              .arg(filesTotal / seconds, 0, 'f', 0)
              .arg(megabytes(bytesTotal) / seconds, 0, 'f', 1));
}

void ProgressPrinter::print(const QString &line)
{
    std::fprintf(stream, "vireo-publish: %s\n", line.toLocal8Bit().constData());
    // Without the flush, lines could sit in the buffer when the stream is a file or pipe.
    std::fflush(stream);
}
