/*
 * Compares what several servers serve with the index files in use by SHA-256 alone, so no body is
 * kept. start() makes one Answer per server and two Fetches that point into it; each reply feeds
 * its Fetch's hash as bytes arrive, and complete() stores the digest or the failure in the Answer.
 * When the count of pending requests falls to zero, finished() goes out and servingSame() can sort
 * the servers. The connected lambdas hold raw Fetch pointers, so signals must be cut before the
 * Fetches are freed.
 */
#include "mirrorcheck.h"

#include "indexdownload.h"
#include "netreply.h"
#include "nettransport.h"
#include "requestpolicy.h"
#include "serverchoice.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Empty means the file could not be opened or read. A readable file of no bytes still gives a
    // 32-byte digest, so digestsOf() can tell the two apart.
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

} // namespace

struct MirrorCheck::Answer
{
    QString server;
    Digests digests;
    // Why the server's files could not be had; empty while they can.
    QString failure;
};

struct MirrorCheck::Fetch
{
    Answer *answer;
    // Names the half of answer->digests this body fills, so one path serves both files.
    QByteArray Digests::*digest;
    QPointer<NetReply> reply;
    QCryptographicHash hash{QCryptographicHash::Sha256};
};

std::optional<MirrorCheck::Digests> MirrorCheck::digestsOf(const QString &indexPath, const QString &deleteIndexPath)
{
    Digests digests{sha256Of(indexPath), sha256Of(deleteIndexPath)};
    if (digests.index.isEmpty() || digests.deleteIndex.isEmpty())
        return std::nullopt;
    return digests;
}

// Two connections per server, as the index run itself opens: both files at once.
MirrorCheck::MirrorCheck(QObject *parent) : QObject(parent), transport(new NetTransport(2, this))
{
}

MirrorCheck::~MirrorCheck()
{
    discard();
}

void MirrorCheck::start(const QStringList &servers, const QString &indexFileName, const QString &deleteIndexFileName)
{
    discard();
    // With an empty list nothing becomes pending: isDone() holds at once and finished() is not
    // emitted.
    for (const QString &server : servers) {
        answers.push_back(std::make_unique<Answer>());
        Answer *answer = answers.back().get();
        answer->server = server;
        // Glued on as the index run does: the base address ends in "/".
        request(answer, &Digests::index, server + indexFileName, IndexDownload::IndexLimit);
        request(answer, &Digests::deleteIndex, server + deleteIndexFileName, IndexDownload::DeleteIndexLimit);
    }
}

void MirrorCheck::request(Answer *answer, QByteArray Digests::*digest, const QString &url, qint64 limit)
{
    fetches.push_back(std::make_unique<Fetch>());
    // The Fetch lives on the heap, so this pointer stays good when the vector grows.
    Fetch *fetch = fetches.back().get();
    fetch->answer = answer;
    fetch->digest = digest;
    NetRequest request;
    request.url = QUrl(url);
    request.bodyLimit = limit;
    NetReply *reply = transport->get(request);
    fetch->reply = reply;
    ++pending;
    connect(reply, &NetReply::readyRead, this, [fetch] { fetch->hash.addData(fetch->reply->readAll()); });
    connect(reply, &NetReply::finished, this, [this, fetch] { complete(fetch); });
}

void MirrorCheck::complete(Fetch *fetch)
{
    NetReply *reply = fetch->reply;
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();
    // Takes what arrived since the last readyRead; without it the digest would cover a cut body.
    fetch->hash.addData(reply->readAll());
    Answer *answer = fetch->answer;
    if (!RequestPolicy::succeeded(reply)) {
        // If both files fail, the reason of the one that ended first stays.
        if (answer->failure.isEmpty())
            answer->failure = reply->error() == NetReply::Error::TooLarge ? ServerChoice::unusableIndexReason()
                                                                          : ServerChoice::failureReason(reply);
    } else {
        answer->digests.*(fetch->digest) = fetch->hash.result();
    }
    if (--pending == 0)
        emit finished();
}

void MirrorCheck::discard()
{
    for (const auto &fetch : fetches) {
        if (NetReply *reply = fetch->reply) {
            disconnect(reply, nullptr, this, nullptr);
            reply->abort();
            reply->deleteLater();
        }
    }
    fetches.clear();
    answers.clear();
    pending = 0;
}

QStringList MirrorCheck::servingSame(const Digests &inUse, const QStringList &servers, QStringList *lines) const
{
    QStringList same;
    for (const QString &server : servers) {
        const auto found = std::find_if(answers.cbegin(), answers.cend(),
                                        [&server](const auto &answer) { return answer->server == server; });
        // A server that start() was not given is passed over without a line.
        if (found == answers.cend())
            continue;
        const Answer &answer = **found;
        if (!answer.failure.isEmpty())
            lines->append(ServerChoice::unansweredLine(server, answer.failure));
        else if (answer.digests == inUse)
            same.append(server);
        else
            lines->append(ServerChoice::anotherIndexLine(server));
    }
    return same;
}
