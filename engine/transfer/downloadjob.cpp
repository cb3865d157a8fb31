#include "downloadjob.h"

#include "indexline.h"
#include "jobmailbox.h"
#include "netreply.h"
#include "nettransport.h"
#include "ownfile.h"
#include "placingrules.h"
#include "ratelimit.h"
#include "requestpolicy.h"
#include "serverpool.h"
#include "transfercontext.h"
#include "transfercounters.h"

#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>

#include <utility>

namespace {
// Bounds what a reply holds in memory; past that the transport stops reading its connection until
// the job takes some. Large bodies get more, so that they are held back less often.
constexpr qint64 ReadBufferSize = 1024 * 1024;
constexpr qint64 LargeReadBufferSize = 4 * 1024 * 1024;
// Read and written in pieces of this size at most, so the lane's event loop never waits long.
constexpr qint64 ReadPiece = 256 * 1024;
// How often a download looks whether its server has stopped sending.
constexpr int StallCheckMs = 500;

QString translated(const char *text)
{
    return QCoreApplication::translate("UpdateStep", text);
}

// The first byte position of a "bytes <first>-<last>/<length>" Content-Range, or -1.
qint64 rangeStart(const QByteArray &contentRange)
{
    const QByteArray value = contentRange.trimmed();
    if (!value.startsWith("bytes "))
        return -1;
    bool ok = false;
    const qint64 first = value.mid(6).split('-').value(0).trimmed().toLongLong(&ok);
    return ok ? first : -1;
}
} // namespace

DownloadJob::DownloadJob(int index, const TransferItem &item, const QString &stem,
                         NetTransport *transport, TransferContext &context, QObject *parent)
    : QObject(parent), index(index), item(item), stem(stem), transport(transport), context(context),
      inMemory(item.listedSize >= 0 && item.listedSize <= InMemoryUpTo),
      hasher(item.listedSize >= DownloadHasher::ThreadedFrom),
      writer(item.listedSize >= DownloadHasher::ThreadedFrom), mailbox(std::make_shared<JobMailbox>(this))
{
    retryTimer.setSingleShot(true);
    connect(&retryTimer, &QTimer::timeout, this, &DownloadJob::sendRequest);
    stallTimer.setInterval(StallCheckMs);
    connect(&stallTimer, &QTimer::timeout, this, &DownloadJob::leaveIfStalled);
}

DownloadJob::~DownloadJob()
{
    mailbox->close();
    dropReply();
}

void DownloadJob::dropReply()
{
    if (!reply)
        return;
    stallTimer.stop();
    endAttempt();
    NetReply *dropped = reply;
    reply = nullptr;
    dropped->disconnect(this);
    dropped->abort();
    dropped->deleteLater();
}

qint64 DownloadJob::bodyLimit() const
{
    return item.listedSize >= 0 ? item.listedSize : TransferItem::UnlistedSizeCap;
}

QString DownloadJob::writeErrorLine(const QString &reason) const
{
    return PlacingTask::writeErrorLine(item.targetPath, reason);
}

void DownloadJob::start()
{
    if (!context.partialsReady) {
        fail({writeErrorLine(translated(QT_TRANSLATE_NOOP("UpdateStep", "The folder <%1> cannot be made.")).arg(context.partials.path()))},
             translated(QT_TRANSLATE_NOOP("UpdateStep", "cannot write")));
        return;
    }
    if (item.pluginDataFile)
        PlacingRules::keepBackup(item.targetPath, context.partials.scratchPath());
    partialPath = context.partials.partialPath(stem);
    if (stagedEarlier()) {
        checkStaged();
        return;
    }
    const bool resumed = resumeLeftover();
    if (!resumed)
        resetBody();
    sendRequest();
    // A large body's file is made while the server answers.
    if (!resumed)
        openPartial();
}

// A file an earlier run received whole and verified, whose package did not switch then: it is
// checked again instead of fetched. Only a file the index gives a checksum for can be known
// to be the one it lists.
bool DownloadJob::stagedEarlier() const
{
    if (item.listedSize < 0 || item.listedMd5.isEmpty() || item.listedMd5 == QLatin1String(IndexLine::ReserveChecksum))
        return false;
    QFile file;
    return OwnFile::reopen(file, partialPath, QIODevice::ReadOnly) && file.size() == item.listedSize;
}

void DownloadJob::checkStaged()
{
    emit bodyReceived();
    checkingStaged = true;
    received = item.listedSize;
    PlacingTask task;
    task.item = item;
    task.stem = stem;
    task.partialPath = partialPath;
    task.staged = true;
    task.received = received;
    startPlacing(context, mailbox, task);
}

// A partial of an earlier run of the same file (same path, size and checksum) with the validator
// of its answer is continued, from whichever server the attempt goes to: the rest is asked for
// with If-Range on that validator, so a server whose copy has another ETag or Last-Modified sends
// the whole file instead, and the body starts over (see takeAnswerHead).
bool DownloadJob::resumeLeftover()
{
    if (item.listedSize <= ResumeFrom)
        return false;
    const QByteArray stored = context.partials.readValidator(stem);
    QFile &file = writer.file();
    // Only a file this user made is taken up again: a link or a second name in its place would
    // have the rest of the body written into some other file.
    if (stored.isEmpty() || !OwnFile::reopen(file, partialPath, QIODevice::ReadWrite))
        return false;
    const qint64 size = file.size();
    if (size <= 0 || size >= item.listedSize) {
        file.close();
        return false;
    }
    hasher.restart();
    while (!file.atEnd()) {
        const QByteArray piece = file.read(ReadPiece);
        if (piece.isEmpty())
            break;
        hasher.add(piece);
    }
    // Read to its end: what arrives is written after it.
    validator = stored;
    received = size;
    requestOffset = received;
    countProgress();
    return true;
}

void DownloadJob::resetBody()
{
    hasher.restart();
    body.clear();
    received = 0;
    requestOffset = 0;
    validator.clear();
}

void DownloadJob::openPartial()
{
    // A small body is written in one go when it is placed.
    if (inMemory)
        return;
    QString error;
    if (!writer.recreate(partialPath, &error))
        fail({writeErrorLine(error)}, error);
}

void DownloadJob::startAfresh()
{
    resetBody();
    openPartial();
}

void DownloadJob::sendRequest()
{
    if (cancelled || done)
        return;
    ++attempts;
    server = context.servers->choose(failedOn);
    attemptOpen = true;
    attemptBytes = 0;
    attemptClock.start();
    NetRequest request;
    request.url = urlOn(server);
    // The whole body's bound also for a resume: a server that answers it with the whole file
    // starts the body over, and the rest of a resumed body is held to the bound in store().
    request.bodyLimit = bodyLimit();
    request.rangeFrom = requestOffset;
    if (requestOffset > 0)
        request.ifRange = validator;
    request.compressed = compressedAllowed;
    request.readBufferSize = item.listedSize > ResumeFrom ? LargeReadBufferSize : ReadBufferSize;
    replyEnded = false;
    oversize = false;
    rangeRefused = false;
    leftStalled = false;
    reply = transport->get(request);
    if (context.servers->count() > 1)
        stallTimer.start();
    connect(reply, &NetReply::metaDataChanged, this, &DownloadJob::takeAnswerHead);
    connect(reply, &NetReply::readyRead, this, &DownloadJob::pump);
    connect(reply, &NetReply::finished, this, [this] {
        replyEnded = true;
        // The transport held the body to the bound itself, before this job saw it grow past it;
        // an error answer's page is only cut short, and its status tells what went wrong.
        if (reply->error() == NetReply::Error::TooLarge && answerIsBody())
            oversize = true;
        pump();
    });
}

// The items' addresses name the first server; the others serve the same relative paths.
QUrl DownloadJob::urlOn(int chosen) const
{
    if (chosen == 0)
        return item.url;
    return QUrl(context.servers->address(chosen) + item.relativePath, QUrl::TolerantMode);
}

void DownloadJob::endAttempt()
{
    if (!attemptOpen)
        return;
    attemptOpen = false;
    context.servers->attemptEnded(server, attemptBytes, attemptClock.elapsed());
}

// The attempt on `server` failed for a reason that may be the server's own: true when another
// server that has not failed the file is left to try it now, before the retries are spent.
bool DownloadJob::tryElsewhere(const QString &reason)
{
    failedOn.insert(server);
    const QString address = context.servers->address(server);
    const bool dropped = context.servers->failed(server);
    const bool elsewhere = context.servers->hasServerBesides(failedOn);
    if (elsewhere)
        emit serverNotice(translated(QT_TRANSLATE_NOOP("UpdateStep", "Server %1 failed %2 (%3); fetching it from another server."))
                              .arg(address, item.relativePath, reason));
    if (dropped)
        emit serverNotice(translated(QT_TRANSLATE_NOOP("UpdateStep", "Server %1 failed %2 files in a row; not used for the rest of this update."))
                              .arg(address)
                              .arg(ServerPool::DropAfterFailures));
    return elsewhere;
}

void DownloadJob::leaveIfStalled()
{
    if (!reply || replyEnded || !context.servers->shouldLeave(server, failedOn))
        return;
    leftStalled = true;
    reply->abort(); // its end arrives at complete()
}

// Like a transient failure, but the retry budget is not touched: the server did not refuse the
// file, it stopped sending while another one sends.
void DownloadJob::resumeElsewhere(const QString &reason)
{
    tryElsewhere(reason);
    if (received > ResumeFrom && !validator.isEmpty())
        keepForResume();
    else
        startAfresh();
    if (!done)
        retryLater(std::chrono::milliseconds(0));
}

bool DownloadJob::answerIsBody() const
{
    return reply->status() >= 200 && reply->status() < 300;
}

// Decides, once the final answer's head is there, where its body goes.
void DownloadJob::takeAnswerHead()
{
    if (!reply || !answerIsBody())
        return;
    if (reply->isMultiplexed())
        emit connectionMultiplexed();
    const int status = reply->status();
    if (requestOffset > 0) {
        // A server that ignores If-Range would append another file's bytes to these: the rest is
        // taken only from an answer that names the same validator, or names none.
        if (status == 206
            && (rangeStart(reply->rawHeader("Content-Range")) != requestOffset || !sameValidator())) {
            rangeRefused = true;
            reply->abort();
            return;
        }
        if (status != 206) {
            // The server sends the whole file: it ignores ranges or the file changed.
            writer.dropQueued();
            writer.file().resize(0);
            writer.file().seek(0);
            hasher.restart();
            received = 0;
            requestOffset = 0;
        }
    }
    if (requestOffset == 0) {
        validator = answerValidator();
        if (item.listedSize > ResumeFrom && !validator.isEmpty())
            context.partials.writeValidator(stem, validator);
    }
    // A compressed body's length on the wire says nothing of its decoded size, which is what the
    // index lists: that one is held to the bound as it arrives.
    const qint64 length = reply->isEncoded() ? -1 : reply->contentLength();
    if (length >= 0 && requestOffset + length > bodyLimit()) {
        oversize = true;
        reply->abort();
    }
}

QByteArray DownloadJob::answerValidator() const
{
    const QByteArray etag = reply->rawHeader("ETag");
    return etag.isEmpty() || etag.startsWith("W/") ? reply->rawHeader("Last-Modified") : etag;
}

bool DownloadJob::sameValidator() const
{
    const QByteArray answered = answerValidator();
    return answered.isEmpty() || answered == validator;
}

void DownloadJob::pump()
{
    if (!reply)
        return;
    // An abort below ends the reply at once and may complete the job on the way: `reply` is
    // looked at afresh after every step.
    while (reply && reply->bytesAvailable() > 0) {
        // What an aborted reply still holds is dropped at once, not let through at the rate limit.
        if (cancelled || !answerIsBody() || oversize || rangeRefused || !writeError.isEmpty()) {
            reply->readAll();
            continue;
        }
        const qint64 granted = context.rateLimit->take(qMin(reply->bytesAvailable(), ReadPiece));
        if (granted <= 0)
            return; // the lane calls again when the limit allows more
        store(reply->read(granted));
    }
    if (reply && replyEnded)
        complete();
}

void DownloadJob::store(const QByteArray &data)
{
    if (received + data.size() > bodyLimit()) {
        oversize = true;
        reply->abort();
        return;
    }
    if (inMemory) {
        if (body.isEmpty())
            body.reserve(int(item.listedSize));
        body.append(data);
    } else if (writer.failed()) {
        writeError = writer.errorString();
        reply->abort();
        return;
    } else {
        writer.add(data);
        hasher.add(data);
    }
    received += data.size();
    attemptBytes += data.size();
    context.servers->received(server, data.size());
    context.counters->bytesReceived += data.size();
    countProgress();
}

void DownloadJob::countProgress()
{
    const qint64 now = item.listedSize >= 0 ? qMin(received, item.listedSize) : 0;
    if (now > counted) {
        context.counters->countDone(index, now - counted);
        counted = now;
    }
}

void DownloadJob::complete()
{
    NetReply *finishedReply = reply;
    reply = nullptr;
    finishedReply->disconnect(this);
    finishedReply->deleteLater();
    stallTimer.stop();
    endAttempt();
    if (cancelled) {
        endCancelled();
        return;
    }
    if (leftStalled) {
        resumeElsewhere(translated(QT_TRANSLATE_NOOP("UpdateStep", "no data for %1 seconds while another server sends"))
                            .arg(ServerPool::StalledAfterMs / 1000));
        return;
    }
    if (!writeError.isEmpty()) {
        fail({writeErrorLine(writeError)}, writeError);
        return;
    }
    if (rangeRefused) {
        startAfresh();
        if (!done)
            retryLater(std::chrono::milliseconds(0));
        return;
    }
    if (oversize) {
        const QString line = item.listedSize >= 0
            ? translated(QT_TRANSLATE_NOOP("UpdateStep", "Error: The downloaded file <%1> is larger than the %2 bytes the index lists."))
                  .arg(item.targetPath).arg(item.listedSize)
            : translated(QT_TRANSLATE_NOOP("UpdateStep", "Error: The downloaded file <%1> is larger than %2 MB."))
                  .arg(item.targetPath).arg(TransferItem::UnlistedSizeCap / (1024 * 1024));
        const QString reason = translated(QT_TRANSLATE_NOOP("UpdateStep", "larger than listed"));
        if (item.listedSize < 0 || !fetchAgain(reason))
            fail({line}, reason);
        return;
    }
    if (!RequestPolicy::succeeded(finishedReply)) {
        handleFailedReply(finishedReply);
        return;
    }
    if (item.pluginDataFile) {
        const QString refusal = notWholeLine(finishedReply);
        if (!refusal.isEmpty()) {
            refuseAnswer(refusal);
            return;
        }
    }
    checkBody();
}

// No index tells the size or checksum of a plugin data file, so the answer itself must show that
// the body is the whole file: a plain 200, and as many bytes as it announced. Content-Length
// counts the body as it crossed the wire, compressed or not. Empty when it does.
QString DownloadJob::notWholeLine(const NetReply *finishedReply) const
{
    if (finishedReply->status() != 200)
        return RequestPolicy::failureLines(finishedReply).constLast();
    if (!finishedReply->hasRawHeader("Content-Length"))
        return QString();
    const QByteArray announced = finishedReply->rawHeader("Content-Length");
    if (RequestPolicy::announcedLength(announced) == finishedReply->wireBytes())
        return QString();
    return translated(QT_TRANSLATE_NOOP("UpdateStep", "Error: The downloaded file <%1> has %2 bytes, the server announced Content-Length: %3."))
        .arg(item.targetPath).arg(finishedReply->wireBytes()).arg(QString::fromLatin1(announced));
}

// Like a body that differs from the index: fetched once more, then given up.
void DownloadJob::refuseAnswer(const QString &line)
{
    if (!fetchAgain(line))
        fail({line}, line);
}

void DownloadJob::handleFailedReply(const NetReply *finishedReply)
{
    const QStringList lines = RequestPolicy::failureLines(finishedReply);
    const QString reason = RequestPolicy::timedOut(finishedReply) ? lines.constFirst()
                                                                  : RequestPolicy::failureText(finishedReply);
    const bool elsewhere = tryElsewhere(reason);
    if (!elsewhere
        && (DownloadRetry::classify(finishedReply) != DownloadRetry::Kind::Transient
            || transientRetries >= DownloadRetry::TransientRetries)) {
        fail(lines, reason);
        return;
    }
    // Another server is asked at once; the same one after the wait its failure calls for.
    std::chrono::milliseconds delay(0);
    if (!elsewhere)
        delay = DownloadRetry::delayBefore(++transientRetries, finishedReply);
    if (received > ResumeFrom && !validator.isEmpty())
        keepForResume();
    else
        startAfresh();
    if (!done)
        retryLater(delay);
}

// What arrived goes on from where it broke off, once all of it is on disk; a file that could not
// be written starts over.
void DownloadJob::keepForResume()
{
    writer.drain();
    if (writer.failed() || !writer.file().flush()) {
        startAfresh();
        return;
    }
    requestOffset = received;
}

// A body that arrived whole and was found wrong is fetched from another server at once, or else
// once more from any after a wait; false when neither is left.
bool DownloadJob::fetchAgain(const QString &reason)
{
    const bool elsewhere = tryElsewhere(reason);
    if (!elsewhere) {
        if (mismatchRetries >= DownloadRetry::MismatchRetries)
            return false;
        ++mismatchRetries;
    }
    // What comes next is the stored bytes.
    compressedAllowed = false;
    startAfresh();
    if (!done)
        retryLater(elsewhere ? std::chrono::milliseconds(0) : DownloadRetry::delayBefore(1, nullptr));
    return true;
}

void DownloadJob::retryLater(std::chrono::milliseconds delay)
{
    retryTimer.start(int(delay.count()));
}

// The download's slot goes to the next file now; the body is checked and placed on the run's
// pool, once the last of a large body has been written and hashed.
void DownloadJob::checkBody()
{
    emit bodyReceived();
    PlacingTask task;
    task.item = item;
    task.stem = stem;
    task.partialPath = partialPath;
    task.inMemory = inMemory;
    task.body = body;
    task.received = received;
    if (inMemory) {
        startPlacing(context, mailbox, task);
        return;
    }
    // The writer's thread is joined before the hasher goes, so it may hand on to it.
    writer.finishThen([&context = context, &hasher = hasher, box = mailbox, task](const QString &error) mutable {
        if (!error.isEmpty()) {
            task.writeError = error;
            startPlacing(context, box, task);
            return;
        }
        hasher.finishThen([&context, box, task](const QString &md5) mutable {
            task.md5 = md5;
            startPlacing(context, box, task);
        });
    });
}

void DownloadJob::startPlacing(TransferContext &context, const std::shared_ptr<JobMailbox> &mailbox,
                               const PlacingTask &task)
{
    context.placingPool->start([&context, mailbox, task] {
        const PlacingTask::Result result = task.run();
        mailbox->post([result](DownloadJob &job) { job.placingDone(result); });
    });
}

void DownloadJob::placingDone(const PlacingTask::Result &result)
{
    if (done || cancelled)
        return;
    body.clear();
    const bool wasStaged = std::exchange(checkingStaged, false);
    switch (result.kind) {
    case PlacingTask::Result::Kind::Staged: {
        TransferOutcome outcome;
        outcome.result = TransferOutcome::Result::Placed;
        outcome.md5 = result.md5;
        // A body checked again from an earlier run came from no server of this one.
        if (!wasStaged)
            context.servers->succeeded(server);
        emitOnce(outcome);
        return;
    }
    case PlacingTask::Result::Kind::Mismatch:
        // What an earlier run left is no longer what the index lists: fetched as if it were not there.
        if (wasStaged) {
            emit downloadingAgain();
            context.partials.forget(stem);
            startAfresh();
            sendRequest();
            return;
        }
        if (fetchAgain(result.reason)) {
            emit downloadingAgain();
            return;
        }
        break;
    case PlacingTask::Result::Kind::Failed:
        break;
    }
    fail(result.lines, result.reason);
}

void DownloadJob::fail(const QStringList &lines, const QString &reason)
{
    writer.dropQueued();
    writer.file().close();
    context.partials.forget(stem);
    if (item.pluginDataFile)
        PlacingRules::restoreBackup(item.targetPath, context.partials.scratchPath());
    TransferOutcome outcome;
    outcome.result = TransferOutcome::Result::Failed;
    outcome.lines = lines;
    outcome.reason = reason;
    emitOnce(outcome);
}

void DownloadJob::cancel()
{
    if (done || cancelled)
        return;
    cancelled = true;
    retryTimer.stop();
    if (reply)
        reply->abort(); // its end arrives at complete(), which ends the job
    else
        endCancelled();
}

void DownloadJob::endCancelled()
{
    // What arrived is kept for a later run.
    writer.drain();
    writer.file().close();
    // Kept only when a later run can continue it; anything else is of no use.
    if (received <= ResumeFrom || validator.isEmpty())
        context.partials.forget(stem);
    TransferOutcome outcome;
    outcome.result = TransferOutcome::Result::Cancelled;
    emitOnce(outcome);
}

void DownloadJob::emitOnce(TransferOutcome outcome)
{
    if (done)
        return;
    done = true;
    retryTimer.stop();
    dropReply();
    if (item.listedSize > counted) {
        context.counters->countDone(index, item.listedSize - counted);
        counted = item.listedSize;
    }
    outcome.index = index;
    outcome.attempts = attempts;
    if (server >= 0)
        outcome.server = context.servers->address(server);
    emit finished(outcome);
}
