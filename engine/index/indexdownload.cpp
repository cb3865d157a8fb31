/*
 * Fetches two files in parallel, each into a LocalCopy with a size limit. start() opens both
 * copies before it sends a request; from then on readyRead leads to receive(), which appends data,
 * and finished leads to complete(), which commits the copy or emits a failure signal. The slots in
 * transfers own the state of each download, and pending counts the copies not yet committed.
 * discard() returns the object to its idle state and therefore opens every start().
 */
#include "indexdownload.h"

#include "localcopy.h"
#include "netreply.h"
#include "nettransport.h"
#include "requestpolicy.h"

#include <atomic>

namespace {
// The limits are handed to each LocalCopy when start() creates it, so a change does not reach a
// download already running.
std::atomic<qint64> indexLimit{IndexDownload::IndexLimit};
std::atomic<qint64> deleteIndexLimit{IndexDownload::DeleteIndexLimit};
} // namespace

void IndexDownload::setLimits(qint64 index, qint64 deleteIndex)
{
    indexLimit = index;
    deleteIndexLimit = deleteIndex;
}

// The reply's connections capture a raw pointer to this object, so they must be cut before it is
// freed, as discard() does.
struct IndexDownload::Transfer
{
    Copy copy;
    QUrl url;
    std::unique_ptr<LocalCopy> localCopy;
    // Turns null by itself once the finished reply is deleted, so abort() and discard() then pass
    // it over.
    QPointer<NetReply> reply;
};

// Two connections: both copies are asked for at once, from the same server.
IndexDownload::IndexDownload(QObject *parent) : QObject(parent), transport(new NetTransport(2, this))
{
}

IndexDownload::~IndexDownload()
{
    discard();
}

bool IndexDownload::start(const QUrl &indexUrl, const QString &indexPath, const QUrl &deleteIndexUrl,
                          const QString &deleteIndexPath)
{
    discard();
    const struct
    {
        Copy copy;
        QString path;
        qint64 limit;
    } copies[] = {{IndexCopy, indexPath, indexLimit}, {DeleteIndexCopy, deleteIndexPath, deleteIndexLimit}};
    for (const auto &copy : copies) {
        auto transfer = std::make_unique<Transfer>();
        transfer->copy = copy.copy;
        transfer->localCopy = std::make_unique<LocalCopy>(copy.path, copy.limit);
        if (!transfer->localCopy->open()) {
            const QString reason = transfer->localCopy->errorString();
            // If the second copy fails to open, the first already sits in its slot; it is dropped
            // before the signal, so the receiver finds no half-prepared download.
            discard();
            emit writeFailed(copy.copy, copy.path, reason);
            return false;
        }
        transfers[copy.copy] = std::move(transfer);
    }
    pending = 2;
    request(IndexCopy, indexUrl);
    request(DeleteIndexCopy, deleteIndexUrl);
    return true;
}

void IndexDownload::request(Copy copy, const QUrl &url)
{
    Transfer *transfer = transfers[copy].get();
    transfer->url = url;
    NetRequest request;
    request.url = url;
    NetReply *reply = transport->get(request);
    transfer->reply = reply;
    connect(reply, &NetReply::readyRead, this, [this, transfer] { receive(transfer); });
    connect(reply, &NetReply::downloadProgress, this,
            [this, copy](qint64 received, qint64 total) { emit progress(copy, received, total); });
    connect(reply, &NetReply::finished, this, [this, transfer] { complete(transfer); });
}

void IndexDownload::receive(Transfer *transfer)
{
    NetReply *reply = transfer->reply;
    // The body of an error answer is read and dropped, so that it cannot fill the read buffer
    // and hold the reply up until its timeout.
    const QByteArray data = reply->readAll();
    if (!RequestPolicy::succeeded(reply))
        return;
    // Only passing the limit stops the reply here. After any other append failure it runs on, and
    // the outcome is left to commit() in complete().
    if (!transfer->localCopy->append(data) && transfer->localCopy->limitExceeded())
        reply->abort();
}

void IndexDownload::complete(Transfer *transfer)
{
    NetReply *reply = transfer->reply;
    const Copy copy = transfer->copy;
    // Deletion waits for the event loop, so the reply can still be read below and handed to
    // downloadFailed().
    reply->deleteLater();
    // The receive() below may abort the reply; with the connections gone, that cannot lead back
    // into this method.
    disconnect(reply, nullptr, this, nullptr);
    // The end of a body may still be buffered, and may be what passes the bound.
    receive(transfer);
    LocalCopy *localCopy = transfer->localCopy.get();
    // Tested before the reply's own outcome, so a download cut short for its size is reported as
    // tooLarge() and not as downloadFailed().
    if (localCopy->limitExceeded()) {
        emit tooLarge(copy, transfer->url, localCopy->limit());
        return;
    }
    if (!RequestPolicy::succeeded(reply)) {
        localCopy->discard();
        emit downloadFailed(copy, reply);
        return;
    }
    if (!localCopy->commit()) {
        emit writeFailed(copy, localCopy->path(), localCopy->errorString());
        return;
    }
    emit copied(copy);
    // The failure paths above return without counting down: if one copy fails and the other is
    // committed, pending stops at 1 and finished() is not emitted.
    if (--pending == 0)
        emit finished();
}

void IndexDownload::abort()
{
    // A reply that has finished has reported by itself; abort() leaves it alone.
    for (const auto &transfer : transfers)
        if (transfer && transfer->reply)
            transfer->reply->abort();
}

void IndexDownload::discard()
{
    for (auto &transfer : transfers) {
        if (!transfer)
            continue;
        if (NetReply *reply = transfer->reply) {
            // Disconnecting comes before the abort, otherwise a finished signal from it could run
            // complete() on a transfer that is being dropped.
            disconnect(reply, nullptr, this, nullptr);
            reply->abort();
            reply->deleteLater();
        }
        transfer.reset();
    }
    pending = 0;
}
