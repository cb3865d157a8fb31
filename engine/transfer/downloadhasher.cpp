/*
 * Feeds queued pieces to one MD5 digest and reads it out once the queue has drained.
 */
#include "downloadhasher.h"

DownloadHasher::DownloadHasher(bool threaded) : PieceQueue(threaded)
{
    digest.reset();
}

DownloadHasher::~DownloadHasher()
{
    // Must come before `digest` is destroyed, since work() uses it.
    stop();
}

void DownloadHasher::work(const QByteArray &piece)
{
    digest.add(piece.constData(), piece.size());
}

void DownloadHasher::restart()
{
    // Dropped first, or old pieces would enter the new digest.
    dropQueued();
    digest.reset();
}

void DownloadHasher::finishThen(std::function<void(const QString &)> ready)
{
    whenDrained([this, ready = std::move(ready)] { ready(digest.hexDigest()); });
}
