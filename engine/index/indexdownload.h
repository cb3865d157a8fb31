#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

class LocalCopy;
class NetReply;
class NetTransport;

// Downloads the index file and the delete index at the same time, streaming each body into its
// local copy (see LocalCopy), so that no body is held in memory and a copy is in place only when
// it arrived whole. Every failure is signalled; the receiver decides what to report.
class IndexDownload : public QObject
{
    Q_OBJECT

public:
    enum Copy { IndexCopy, DeleteIndexCopy };

    // The index of 100,000 files is about 10 MB: 256 MB leaves room for twenty times that and
    // still stops an endless body within seconds. Delete indexes hold shorter lines and fewer.
    static constexpr qint64 IndexLimit = 256LL * 1024 * 1024;
    static constexpr qint64 DeleteIndexLimit = 64LL * 1024 * 1024;
    // The bounds of every later download of the process; tests set small ones.
    static void setLimits(qint64 indexLimit, qint64 deleteIndexLimit);

    explicit IndexDownload(QObject *parent = nullptr);
    ~IndexDownload() override;

    // Forgets any earlier download, removes both earlier copies and sends both requests. False
    // when a copy cannot be prepared (writeFailed() has then been emitted; nothing is sent).
    bool start(const QUrl &indexUrl, const QString &indexPath, const QUrl &deleteIndexUrl,
               const QString &deleteIndexPath);
    // Aborts the requests in flight; each of them then reports downloadFailed().
    void abort();
    // Forgets the download: its requests are aborted and report nothing more.
    void discard();

signals:
    void progress(IndexDownload::Copy copy, qint64 bytesReceived, qint64 bytesTotal);
    // The request failed in the network or with an HTTP error; the reply is valid during the call.
    void downloadFailed(IndexDownload::Copy copy, const NetReply *reply);
    void writeFailed(IndexDownload::Copy copy, const QString &path, const QString &reason);
    void tooLarge(IndexDownload::Copy copy, const QUrl &url, qint64 limit);
    // The copy is complete at its path.
    void copied(IndexDownload::Copy copy);
    // Both copies are complete.
    void finished();

private:
    struct Transfer;
    void request(Copy copy, const QUrl &url);
    void receive(Transfer *transfer);
    void complete(Transfer *transfer);

    NetTransport *transport;
    std::unique_ptr<Transfer> transfers[2];
    int pending = 0;
};
