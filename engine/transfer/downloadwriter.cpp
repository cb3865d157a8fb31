#include "downloadwriter.h"

#include "ownfile.h"

DownloadWriter::DownloadWriter(bool threaded) : PieceQueue(threaded) {}

DownloadWriter::~DownloadWriter()
{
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

bool DownloadWriter::recreate(const QString &path, QString *error)
{
    dropQueued();
    target.close();
    {
        const std::lock_guard<std::mutex> lock(failureMutex);
        failure.clear();
        writeFailed = false;
    }
    // Made where nothing has the name, so that no link planted there is ever written through.
    QFile::remove(path);
    return OwnFile::create(target, path, error);
}

void DownloadWriter::finishThen(std::function<void(const QString &)> ready)
{
    whenDrained([this, ready = std::move(ready)] {
        if (!writeFailed && !target.flush())
            noteFailure(target.errorString());
        target.close();
        ready(errorString());
    });
}
