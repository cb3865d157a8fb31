#include "downloadwriter.h"

#include "durablesync.h"
#include "ownfile.h"

namespace {
// How much is written before the disk is asked to start on it: the package's sync at the end
// then finds most of a large body there already.
constexpr qint64 WritebackEvery = 8 * 1024 * 1024;
} // namespace

DownloadWriter::DownloadWriter(bool threaded) : PieceQueue(threaded) {}

DownloadWriter::~DownloadWriter()
{
    stop();
}

void DownloadWriter::work(const QByteArray &piece)
{
    if (writeFailed)
        return;
    if (target.write(piece) != piece.size()) {
        noteFailure(target.errorString());
        return;
    }
    unsentToDisk += piece.size();
    if (unsentToDisk >= WritebackEvery && target.flush()) {
        DurableSync::startWriteback(target.handle());
        unsentToDisk = 0;
    }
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
    unsentToDisk = 0;
    return OwnFile::create(target, path, error);
}

void DownloadWriter::finishThen(std::function<void(const QString &)> ready)
{
    whenDrained([this, ready = std::move(ready)] {
        if (!writeFailed && !target.flush())
            noteFailure(target.errorString());
        if (!writeFailed)
            DurableSync::startWriteback(target.handle());
        target.close();
        ready(errorString());
    });
}
