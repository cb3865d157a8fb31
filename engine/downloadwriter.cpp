/*
 * Writes queued pieces to a file and keeps the first failure's reason for the finish callback.
 * Once a write has failed, work() skips further pieces until reopen() clears the failure.
 */
#include "downloadwriter.h"

DownloadWriter::DownloadWriter(bool threaded) : PieceQueue(threaded) {}

DownloadWriter::~DownloadWriter()
{
    // Called here because this class's own members are gone once the base destructor runs.
    stop();
}

void DownloadWriter::work(const QByteArray &piece)
{
    if (!writeFailed && target.write(piece) != piece.size())
        noteFailure(target.errorString());
}

void DownloadWriter::noteFailure(const QString &reason)
{
    const std::lock_guard<std::mutex> lock(failureMutex);
    failure = reason;
    writeFailed = true;
}

QString DownloadWriter::errorString()
{
    const std::lock_guard<std::mutex> lock(failureMutex);
    return failure;
}

bool DownloadWriter::reopen(QIODevice::OpenMode mode, QString *error)
{
    dropQueued();
    target.close();
    {
        const std::lock_guard<std::mutex> lock(failureMutex);
        failure.clear();
        writeFailed = false;
    }
    if (target.open(mode))
        return true;
    *error = target.errorString();
    return false;
}

void DownloadWriter::finishThen(std::function<void(const QString &)> ready)
{
    whenDrained([this, ready = std::move(ready)] {
        // Buffered bytes may fail only at this flush, and close() returns no result to tell of it.
        if (!writeFailed && !target.flush())
            noteFailure(target.errorString());
        target.close();
        ready(errorString());
    });
}
