#pragma once

#include "downloadhasher.h"
#include "downloadretry.h"
#include "downloadwriter.h"
#include "placingtask.h"
#include "transferitem.h"
#include "transferoutcome.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSet>
#include <QObject>
#include <QTimer>

#include <memory>

class JobMailbox;
class NetReply;
class NetTransport;
struct TransferContext;

// One file of a transfer run, from its first request to its placing: it receives into the
// partial folder (a large body is written and hashed on threads of its own while it arrives),
// tries again after transient failures (resuming a large body where it broke off; on another of
// the run's servers first when one is left that has not failed it), and once the
// body is all there has it checked and renamed into place on the run's pool. Lives on the thread
// of one of the run's lanes; finished() is emitted once.
class DownloadJob : public QObject
{
    Q_OBJECT

public:
    // A body that breaks off after this much is continued rather than fetched again.
    static constexpr qint64 ResumeFrom = 1024 * 1024;
    // Bodies up to this size are gathered in memory and written in one go; they are never
    // resumed, so nothing is lost when a cut drops them.
    static constexpr qint64 InMemoryUpTo = DownloadHasher::ThreadedFrom;

    DownloadJob(int index, const TransferItem &item, const QString &stem, NetTransport *transport,
                TransferContext &context, QObject *parent = nullptr);
    ~DownloadJob() override;

    void start();
    // Stops at once; what arrived of a resumable body stays in the partial folder.
    void cancel();
    // Reads what the run's rate limit lets through now.
    void pump();

signals:
    // The body is all there; checking and placing it follows, and its end comes with finished().
    void bodyReceived();
    // Checking found the body wrong: it is fetched once more.
    void downloadingAgain();
    // The server answered over a connection that carries many requests at once.
    void connectionMultiplexed();
    // A line on a server: the file is fetched from another one, or the server is dropped.
    void serverNotice(const QString &line);
    void finished(const TransferOutcome &outcome);

private:
    void resetBody();
    void openPartial();
    void startAfresh();
    void dropReply();
    bool stagedEarlier() const;
    void checkStaged();
    bool resumeLeftover();
    void sendRequest();
    void takeAnswerHead();
    bool answerIsBody() const;
    QByteArray answerValidator() const;
    bool sameValidator() const;
    void store(const QByteArray &data);
    void countProgress();
    void complete();
    void handleFailedReply(const NetReply *finishedReply);
    QString notWholeLine(const NetReply *finishedReply) const;
    void refuseAnswer(const QString &line);
    void checkBody();
    static void startPlacing(TransferContext &context, const std::shared_ptr<JobMailbox> &mailbox,
                             const PlacingTask &task);
    void placingDone(const PlacingTask::Result &result);
    bool fetchAgain(const QString &reason);
    QUrl urlOn(int server) const;
    void endAttempt();
    bool tryElsewhere(const QString &reason);
    void leaveIfStalled();
    void resumeElsewhere(const QString &reason);
    void retryLater(std::chrono::milliseconds delay);
    void keepForResume();
    void fail(const QStringList &lines, const QString &reason);
    void endCancelled();
    void emitOnce(TransferOutcome outcome);
    QString writeErrorLine(const QString &reason) const;
    qint64 bodyLimit() const;

    const int index;
    const TransferItem item;
    const QString stem;
    NetTransport *transport;
    TransferContext &context;
    const bool inMemory;
    QString partialPath;
    QByteArray body;
    DownloadHasher hasher;
    // After the hasher: its thread may still hand on to the hasher until it is joined.
    DownloadWriter writer;
    QTimer retryTimer;
    // Looks now and then whether the attempt's server has stopped sending (ServerPool::shouldLeave).
    QTimer stallTimer;
    bool leftStalled = false;
    std::shared_ptr<JobMailbox> mailbox;
    NetReply *reply = nullptr;
    bool replyEnded = false;
    bool cancelled = false;
    bool done = false;
    // While a file staged by an earlier run is checked instead of a body received now.
    bool checkingStaged = false;
    // Bytes in the partial file, and where the current answer's body begins in it.
    qint64 received = 0;
    qint64 requestOffset = 0;
    qint64 counted = 0;
    QByteArray validator;
    QString writeError;
    bool oversize = false;
    bool rangeRefused = false;
    // Cleared once a body turned out wrong: its next fetch asks for the bytes as they are stored,
    // so that a broken compressed copy on the server cannot fail the file a second time.
    bool compressedAllowed = true;
    int transientRetries = 0;
    int mismatchRetries = 0;
    int attempts = 0;
    // The server of the current or last attempt, and those the file has failed on.
    int server = -1;
    QSet<int> failedOn;
    bool attemptOpen = false;
    qint64 attemptBytes = 0;
    QElapsedTimer attemptClock;
};
