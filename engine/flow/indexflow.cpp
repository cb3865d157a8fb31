#include "indexflow.h"

#include "indexfile.h"
#include "indexline.h"
#include "netreply.h"
#include "packageswitch.h"
#include "partialfolder.h"
#include "requestpolicy.h"
#include "signaturedownload.h"
#include "switchjournal.h"
#include "targetlock.h"
#include "volumetraits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

QString indexStepText(const char *text)
{
    return QCoreApplication::translate("IndexStep", text);
}

// A reason told by the transport, with any password of the address left out.
QString withShownUrl(QString text, const QUrl &url)
{
    text.replace(url.toString(), url.toDisplayString());
    text.replace(url.toString(QUrl::FullyEncoded), url.toDisplayString());
    return text;
}

// So that the check sees each package as wholly old or wholly new. Only under the target lock:
// an update that holds it is in the middle of its own switches, and finishes any it finds itself.
// A target without journals is not written to at all.
QString finishInterruptedSwitches(const QString &targetFolder, const std::shared_ptr<TargetLock> &held)
{
    const QDir partials(PartialFolder(targetFolder).path());
    if (targetFolder.isEmpty()
        || partials.entryList({QStringLiteral("*") + QLatin1String(SwitchJournal::Suffix)}, QDir::Files | QDir::Hidden).isEmpty())
        return QString();
    std::unique_ptr<TargetLock> own;
    if (!held) {
        own = std::make_unique<TargetLock>(targetFolder);
        if (own->tryLock() != TargetLock::State::Held)
            return QString();
    }
    return PackageSwitch::rollForwardLine(PackageSwitch::rollForward(targetFolder, VolumeTraits::nameCaseOf(targetFolder)));
}

} // namespace

IndexFlow::IndexFlow(QObject *parent)
    : QObject(parent)
    , download(new IndexDownload(this))
    , mirrorCheck(new MirrorCheck(this))
    , signatureDownload(new SignatureDownload(this))
    , check(new CollectionCheck(this))
{
    connect(signatureDownload, &SignatureDownload::received, this, &IndexFlow::signatureReceived);
    connect(signatureDownload, &SignatureDownload::missing, this,
            [this] { serverFailed(ServerChoice::badSignatureReason(), {signedIndex->notSignedLine()}); });
    connect(signatureDownload, &SignatureDownload::failed, this, &IndexFlow::downloadFailed);
    connect(download, &IndexDownload::progress, this, &IndexFlow::downloadProgress);
    connect(download, &IndexDownload::downloadFailed, this,
            [this](IndexDownload::Copy, const NetReply *reply) { downloadFailed(reply); });
    connect(download, &IndexDownload::writeFailed, this,
            [this](IndexDownload::Copy, const QString &path, const QString &reason) { copyNotWritten(path, reason); });
    connect(download, &IndexDownload::tooLarge, this,
            [this](IndexDownload::Copy, const QUrl &url, qint64 limit) { copyTooLarge(url, limit); });
    connect(download, &IndexDownload::finished, this, &IndexFlow::startCheck);
    connect(check, &CollectionCheck::finished, this, &IndexFlow::checkEnded);
    connect(mirrorCheck, &MirrorCheck::finished, this, [this] {
        if (phase == Phase::AwaitingMirrors)
            complete();
    });
    connect(&progressTimer, &QTimer::timeout, this, &IndexFlow::sendCheckProgress);
}

IndexFlow::~IndexFlow()
{
    disconnect(check, nullptr, this, nullptr);
    delete check;
    delete download;
    delete mirrorCheck;
    delete signatureDownload;
}

void IndexFlow::start(const Request &runRequest)
{
    cancel();
    request = runRequest;
    result = Result();
    ++runNumber;
    inUse.reset();
    choice = ServerChoice({request.server, request.publicKey}, request.otherServers);
    starting = true;
    mirrorCheck->start(choice.otherAddresses(), request.indexFileName, request.deleteIndexFileName);
    startServer();
    starting = false;
}

void IndexFlow::startServer()
{
    signedIndex.reset();
    const QString key = choice.currentKey();
    if (key.isEmpty()) {
        startDownload();
        return;
    }
    signedIndex.emplace(choice.current().address, choice.keyServer(), key);
    phase = Phase::FetchingSignature;
    signatureDownload->start(urlOf(QLatin1String(IndexSignature::FileName)));
}

QUrl IndexFlow::urlOf(const QString &fileName) const
{
    // Glued on as everywhere: the base address ends in "/" already.
    return QUrl(choice.current().address + fileName);
}

void IndexFlow::startDownload()
{
    phase = Phase::Downloading;
    download->start(urlOf(request.indexFileName), request.indexPath, urlOf(request.deleteIndexFileName),
                    request.deleteIndexPath);
}

void IndexFlow::serverFailed(const QString &reason, const QStringList &lines, const QUrl &url, const QString &failure)
{
    // The server being replaced may still report its other download; it has nothing to add.
    if (phase == Phase::Switching)
        return;
    const bool asking = phase == Phase::FetchingSignature || phase == Phase::Downloading;
    if (!asking || !choice.hasNext()) {
        fail(lines, url, failure);
        return;
    }
    phase = Phase::Switching;
    handedOver = Failure{lines, url, failure};
    const QString failed = choice.current().address;
    // From the event loop: the download that failed is still reporting, and the next server's
    // download replaces it.
    QMetaObject::invokeMethod(this, [this, failed, reason, run = runNumber] {
        if (run != runNumber || phase != Phase::Switching)
            return;
        choice.moveOn();
        emit serverLine(ServerChoice::replacedLine(failed, reason, choice.current().address));
        startServer();
    }, Qt::QueuedConnection);
}

void IndexFlow::signatureReceived(const QByteArray &text)
{
    const QString refusal = signedIndex->judge(text, QDateTime::currentDateTimeUtc());
    if (!refusal.isEmpty()) {
        serverFailed(ServerChoice::badSignatureReason(), {refusal});
        return;
    }
    startDownload();
}

bool IndexFlow::copiesMatchSignature()
{
    const struct
    {
        QUrl url;
        QString path;
    } copies[] = {{urlOf(request.indexFileName), request.indexPath},
                  {urlOf(request.deleteIndexFileName), request.deleteIndexPath}};
    for (const auto &copy : copies) {
        const QString mismatch = signedIndex->mismatchLine(copy.url.fileName(), copy.path);
        if (mismatch.isEmpty())
            continue;
        // Nothing is to read what the signature disowns, not even a later run by mistake.
        for (const auto &each : copies)
            QFile::remove(each.path);
        serverFailed(ServerChoice::badSignatureReason(), {mismatch});
        return false;
    }
    result.signedFiles = signedIndex->signedFiles();
    return true;
}

void IndexFlow::abortDownloads()
{
    // Between two servers nothing is in flight: the run ends as the failed server left it,
    // instead of asking the next one.
    if (phase == Phase::Switching) {
        fail(handedOver.lines, handedOver.url, handedOver.reason);
        return;
    }
    signatureDownload->abort();
    download->abort();
}

void IndexFlow::cancel()
{
    signatureDownload->discard();
    download->discard();
    mirrorCheck->discard();
    check->cancel();
    progressTimer.stop();
    phase = Phase::Idle;
}

IndexFlow::Result IndexFlow::takeResult()
{
    return std::exchange(result, Result());
}

QStringList IndexFlow::refusalLines(const CollectionCheck::Outcome &outcome)
{
    QStringList lines = outcome.refusals;
    for (const PackageEntry &entry : outcome.entries)
        if (!entry.refusal.isEmpty())
            lines.append(CollectionCheck::refusalLine(entry));
    return lines;
}

void IndexFlow::downloadFailed(const NetReply *reply)
{
    const QUrl url = reply->url();
    const QString reason = withShownUrl(reply->errorString(), url);
    const QStringList lines = RequestPolicy::failureLines(reply);
    // Stopped here, not by the server: no other server is asked.
    if (RequestPolicy::wasCancelled(reply)) {
        fail(lines, url, reason);
        return;
    }
    serverFailed(withShownUrl(ServerChoice::failureReason(reply), url), lines, url, reason);
}

void IndexFlow::copyNotWritten(const QString &path, const QString &reason)
{
    fail({indexStepText(QT_TRANSLATE_NOOP("IndexStep", "Error: Cannot write file: <%1>; Reason: %2")).arg(path, reason)});
}

void IndexFlow::copyTooLarge(const QUrl &url, qint64 limit)
{
    serverFailed(ServerChoice::unusableIndexReason(),
                 {indexStepText(QT_TRANSLATE_NOOP("IndexStep", "Error: The file <%1> is larger than %2 MB, more than an index file may be; its "
                                "download was stopped."))
                      .arg(url.toDisplayString(), QString::number(double(limit) / (1024 * 1024)))});
}

void IndexFlow::startCheck()
{
    if (phase != Phase::Downloading || (signedIndex && !copiesMatchSignature()))
        return;
    IndexFile::LocalCopies copies = IndexFile::readLocalCopies(request.deleteIndexPath, request.indexPath);
    result.deleteEntries = std::move(copies.deleteEntries);
    if (!copies.problem.isEmpty()) {
        // An index that arrived empty is the server's fault; a copy that cannot be read is
        // this machine's, and no other server mends it.
        if (copies.emptyIndex)
            serverFailed(ServerChoice::unusableIndexReason(), {copies.problem});
        else
            fail({copies.problem});
        return;
    }
    if (!indexCopyUsable()) {
        serverFailed(ServerChoice::unusableIndexReason(), {IndexFile::wrongFormatLine()});
        return;
    }
    if (choice.hasNext())
        inUse = MirrorCheck::digestsOf(request.indexPath, request.deleteIndexPath);
    result.finishedSwitches = finishInterruptedSwitches(request.targetFolder, request.targetLock);
    CollectionCheck::Options options;
    options.indexPath = request.indexPath;
    options.targetFolder = request.targetFolder;
    options.cacheUse = request.cacheUse;
    phase = Phase::Checking;
    check->start(options);
    progressTimer.start(request.progressIntervalMs);
    emit checkStarted();
}

bool IndexFlow::indexCopyUsable()
{
    QFile index(request.indexPath);
    return index.open(QIODevice::ReadOnly) && IndexFile::isHeaderLine(IndexLine::decode(index.readLine()));
}

void IndexFlow::sendCheckProgress()
{
    const CollectionCheck::Progress progress = check->progress();
    emit checkProgress(progress.examinedBytes, progress.bytesToExamine);
}

void IndexFlow::checkEnded()
{
    // A check that was cancelled or replaced by a newer one reports here as well; only the end
    // of the check of the current run counts.
    if (phase != Phase::Checking || check->isRunning())
        return;
    progressTimer.stop();
    result.check = check->takeOutcome();
    if (result.check.format == IndexFile::Format::WrongFirstLine) {
        fail({IndexFile::wrongFormatLine()});
        return;
    }
    // The files may come from the other servers only once it is known which of them serve
    // this index; the check of a large collection usually outlasts their answers.
    if (!mirrorCheck->isDone()) {
        phase = Phase::AwaitingMirrors;
        return;
    }
    complete();
}

void IndexFlow::complete()
{
    phase = Phase::Idle;
    result.fileServers = QStringList{choice.current().address};
    // The servers tried before failed to give an index; they serve no files either.
    if (inUse) {
        QStringList lines;
        result.fileServers += mirrorCheck->servingSame(*inUse, choice.untriedAddresses(), &lines);
        for (const QString &line : qAsConst(lines))
            emit serverLine(line);
    }
    // Only a run that went through raises what later signatures are held to.
    if (signedIndex)
        signedIndex->remember();
    emit finished();
}

void IndexFlow::fail(const QStringList &lines, const QUrl &url, const QString &reason)
{
    progressTimer.stop();
    mirrorCheck->discard();
    phase = Phase::Idle;
    const Failure failure{lines, url, reason};
    if (!starting) {
        emit failed(failure);
        return;
    }
    QMetaObject::invokeMethod(this, [this, failure, run = runNumber] {
        if (run == runNumber)
            emit failed(failure);
    }, Qt::QueuedConnection);
}
