#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

class NetReply;
class NetTransport;

// Tells which of the other servers serve the very index files in use: fetches their index and
// delete index, all servers at once and both files of each at once, keeping of each body only
// its SHA-256. A server that serves any other bytes, an older or a newer publication, would
// mix files of two publications into one collection; it serves no file.
class MirrorCheck : public QObject
{
    Q_OBJECT

public:
    struct Digests
    {
        QByteArray index;
        QByteArray deleteIndex;
        bool operator==(const Digests &other) const
        {
            return index == other.index && deleteIndex == other.deleteIndex;
        }
    };
    // The digests of the two files at these paths; none when either cannot be read.
    static std::optional<Digests> digestsOf(const QString &indexPath, const QString &deleteIndexPath);

    explicit MirrorCheck(QObject *parent = nullptr);
    ~MirrorCheck() override;

    // Forgets any earlier check and asks every server in `servers` (base addresses) for the two
    // files named below it.
    void start(const QStringList &servers, const QString &indexFileName, const QString &deleteIndexFileName);
    // Forgets the check: its requests are aborted and report nothing more.
    void discard();
    bool isDone() const { return pending == 0; }

    // Once done: those of `servers` (each one of those given to start()) that serve index files
    // with these digests, in the order of `servers`. `lines` gets one line for each of the
    // others, saying why it is not used.
    QStringList servingSame(const Digests &inUse, const QStringList &servers, QStringList *lines) const;

signals:
    // Every request of the check has ended.
    void finished();

private:
    struct Answer;
    struct Fetch;
    void request(Answer *answer, QByteArray Digests::*digest, const QString &url, qint64 limit);
    void complete(Fetch *fetch);

    NetTransport *transport;
    std::vector<std::unique_ptr<Answer>> answers;
    std::vector<std::unique_ptr<Fetch>> fetches;
    int pending = 0;
};
