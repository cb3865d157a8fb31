#pragma once

#include "piecequeue.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

// Writes a download to its partial file, for a large file on a thread of its own, so that the
// lane reading the socket does not wait for the disk while the next bodies arrive. The file is
// the writer's: the lane opens, resizes or reads it only when the writer is drained.
class DownloadWriter : public PieceQueue
{
public:
    explicit DownloadWriter(bool threaded);
    ~DownloadWriter() override;

    // Only while nothing is queued (see drain()).
    QFile &file() { return target; }
    // Whether a write has failed since the file was opened; its reason.
    bool failed() const { return writeFailed; }
    QString errorString();
    // Makes the file at `path` anew, empty, after dropping whatever was queued; false with the
    // reason.
    bool recreate(const QString &path, QString *error);
    // Once everything queued is written, flushes and closes the file and hands `ready` the
    // reason of a failure, or nothing: at once without a thread, else from the writer's thread.
    void finishThen(std::function<void(const QString &error)> ready);

private:
    void work(const QByteArray &piece) override;
    void noteFailure(const QString &reason);

    QFile target;
    std::atomic<bool> writeFailed{false};
    std::mutex failureMutex;
    QString failure;
    // Written since the disk was last asked to start writing; the writer's thread's own.
    qint64 unsentToDisk = 0;
};
