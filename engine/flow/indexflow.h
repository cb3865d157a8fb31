#pragma once

#include "collectioncheck.h"
#include "indexdownload.h"
#include "mirrorcheck.h"
#include "packageentry.h"
#include "serverchoice.h"
#include "signedindex.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVector>

#include <memory>
#include <optional>

class SignatureDownload;
class TargetLock;

// An index run without a window: downloads the index and the delete index into their local
// copies, reads them, and checks the installed collection against the index on the check's own
// threads. The window and vireo-sync both drive it and show what it reports, each in its own
// form; the lines that tell why a run failed are made here, once. Every signal comes from the
// event loop of the thread the flow lives on, never from inside a call to the flow, so a
// receiver may start, abort or cancel the flow from any handler.
//
// For a server with a public key the run first fetches the signature beside the index and
// judges it (see SignedIndex), then uses the index files only when they are the ones it lists.
// A refused index ends the run before anything is checked, so nothing can be placed or removed
// by it; the local copies it arrived in are removed.
//
// Given other servers, the run takes the index from the next of them when a server cannot give
// it (no answer, an error status, an unusable index, a refused signature), with a line that
// says so; which key each server is held to is ServerChoice's rule. Meanwhile the other
// servers' index files are fetched and compared with those in use: only servers with the same
// bytes are told as file servers.
class IndexFlow : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QString server;    // the active server's base address, as the user gave it
        QString publicKey; // the line of the server's .pub file; empty for an unsigned server
        // The other servers, in the order they are tried; empty: only `server` is asked.
        QVector<ServerChoice::Server> otherServers;
        // Below every server's base address.
        QString indexFileName;
        QString deleteIndexFileName;
        QString indexPath; // the local copies
        QString deleteIndexPath;
        QString targetFolder;
        CollectionCheck::CacheUse cacheUse = CollectionCheck::CacheUse::Trust;
        // How often checkProgress() is sent while the collection is checked.
        int progressIntervalMs = 100;
        // The caller's hold on the target, when it has one (see UpdateFlow::lockTarget()); else
        // the run takes it for a moment to finish what a killed update left.
        std::shared_ptr<TargetLock> targetLock;
    };

    // Why the run cannot go on.
    struct Failure
    {
        QStringList lines; // what the user is told, in order
        // For a failed download only: what was asked, and the transport's reason with any
        // password of the address left out.
        QUrl url;
        QString reason;
    };

    struct Result
    {
        CollectionCheck::Outcome check;
        QVector<PackageEntry> deleteEntries;
        // For a signed index, the SHA-256 of every file the signature lists, by name; empty
        // for an unsigned one.
        QHash<QString, QByteArray> signedFiles;
        // The base addresses that may serve the files: the server the index came from, then
        // those of the other servers that serve the same index files, in their order.
        QStringList fileServers;
        // What was finished of the package switches an earlier run was cut short in, before the
        // check (see PackageSwitch::rollForwardLine()); empty when nothing was.
        QString finishedSwitches;
    };

    explicit IndexFlow(QObject *parent = nullptr);
    // Ends a check in progress at once: its threads stop within one read and are waited for.
    ~IndexFlow() override;

    // Forgets any earlier run and starts a new one.
    void start(const Request &request);
    // Aborts the downloads still in flight; each of them reports its failure.
    void abortDownloads();
    // Ends the run; nothing more of it is reported.
    void cancel();
    bool isRunning() const { return phase != Phase::Idle; }
    // Valid after finished(); taking it leaves an empty result behind.
    Result takeResult();

    // What the check passed over, as the user is told it: the refused lines of the index, then
    // the refused entries, each in index order.
    static QStringList refusalLines(const CollectionCheck::Outcome &check);

signals:
    void downloadProgress(IndexDownload::Copy copy, qint64 bytesReceived, qint64 bytesTotal);
    // Both copies arrived and were read; the check of the collection has begun.
    void checkStarted();
    void checkProgress(qint64 examinedBytes, qint64 bytesToExamine);
    // A line about the servers: one that could not give the index and the one asked instead,
    // or one that serves no files.
    void serverLine(const QString &line);
    // The run has ended without a result; a download aborted afterwards may report once more.
    void failed(const IndexFlow::Failure &failure);
    // The check has ended; takeResult() holds what it found.
    void finished();

private:
    enum class Phase { Idle, FetchingSignature, Downloading, Switching, Checking, AwaitingMirrors };

    void startServer();
    QUrl urlOf(const QString &fileName) const;
    void startDownload();
    // The current server cannot give the index: the next one is asked, or the run fails with
    // `lines` when none is left.
    void serverFailed(const QString &reason, const QStringList &lines, const QUrl &url = QUrl(),
                      const QString &failure = QString());
    bool indexCopyUsable();
    void signatureReceived(const QByteArray &text);
    bool copiesMatchSignature();

    void downloadFailed(const NetReply *reply);
    void copyNotWritten(const QString &path, const QString &reason);
    void copyTooLarge(const QUrl &url, qint64 limit);
    void startCheck();
    void checkEnded();
    void complete();
    void sendCheckProgress();
    void fail(const QStringList &lines, const QUrl &url = QUrl(), const QString &reason = QString());

    Request request;
    ServerChoice choice;
    IndexDownload *download;
    MirrorCheck *mirrorCheck;
    std::optional<MirrorCheck::Digests> inUse;
    // Why the last server that handed over failed, for a run aborted before the next one is asked.
    Failure handedOver;
    SignatureDownload *signatureDownload;
    std::optional<SignedIndex> signedIndex;
    CollectionCheck *check;
    QTimer progressTimer;
    Phase phase = Phase::Idle;
    // Set while start() runs: a failure found there is sent from the event loop instead.
    bool starting = false;
    // Counts runs, so that a failure held back for a run that was replaced is dropped.
    int runNumber = 0;
    Result result;
};

Q_DECLARE_METATYPE(IndexFlow::Failure)
