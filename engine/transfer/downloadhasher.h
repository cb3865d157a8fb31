#pragma once

#include "md5digest.h"
#include "piecequeue.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The MD5 of a download, taken while it arrives. For a large file the hashing runs on a thread
// of its own, so that reading the socket and hashing overlap and a download goes at the speed of
// the slower of the two. Small files are hashed where they are read: a thread would cost more.
class DownloadHasher : public PieceQueue
{
public:
    // Large enough that the hand-over is worth it.
    static constexpr qint64 ThreadedFrom = 256 * 1024;

    explicit DownloadHasher(bool threaded);
    ~DownloadHasher() override;

    // Starts a new digest, dropping whatever was added before.
    void restart();
    // Hands the lower-case hexadecimal MD5 of everything added since restart() to `ready`: at
    // once for a hasher without a thread, else from its thread once the queue is hashed, so the
    // caller goes on meanwhile. Nothing more may be added until restart().
    void finishThen(std::function<void(const QString &md5)> ready);

private:
    void work(const QByteArray &piece) override;

    Md5Digest digest;
};
