#include "indexflow.h"

#include "indexfile.h"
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
    , signatureDownload(new SignatureDownload(this))
    , check(new CollectionCheck(this))
{
    connect(signatureDownload, &SignatureDownload::received, this, &IndexFlow::signatureReceived);
    connect(signatureDownload, &SignatureDownload::missing, this,
            [this] { fail({signedIndex->notSignedLine()}); });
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
    connect(&progressTimer, &QTimer::timeout, this, &IndexFlow::sendCheckProgress);
}

IndexFlow::~IndexFlow()
{
    disconnect(check, nullptr, this, nullptr);
    delete check;
    delete download;
    delete signatureDownload;
}

void IndexFlow::start(const Request &runRequest)
{
    cancel();
    request = runRequest;
    result = Result();
    ++runNumber;
    signedIndex.reset();
    starting = true;
    if (request.publicKey.isEmpty()) {
        startDownload();
    } else {
        signedIndex.emplace(request.server, request.publicKey);
        phase = Phase::FetchingSignature;
        signatureDownload->start(QUrl(request.server + QLatin1String(IndexSignature::FileName)));
    }
    starting = false;
}

void IndexFlow::startDownload()
{
    phase = Phase::Downloading;
    download->start(request.indexUrl, request.indexPath, request.deleteIndexUrl, request.deleteIndexPath);
}

void IndexFlow::signatureReceived(const QByteArray &text)
{
    const QString refusal = signedIndex->judge(text, QDateTime::currentDateTimeUtc());
    if (!refusal.isEmpty()) {
        fail({refusal});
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
    } copies[] = {{request.indexUrl, request.indexPath}, {request.deleteIndexUrl, request.deleteIndexPath}};
    for (const auto &copy : copies) {
        const QString mismatch = signedIndex->mismatchLine(copy.url.fileName(), copy.path);
        if (mismatch.isEmpty())
            continue;
        // Nothing is to read what the signature disowns, not even a later run by mistake.
        for (const auto &each : copies)
            QFile::remove(each.path);
        fail({mismatch});
        return false;
    }
    result.signedFiles = signedIndex->signedFiles();
    return true;
}

void IndexFlow::abortDownloads()
{
    signatureDownload->abort();
    download->abort();
}

void IndexFlow::cancel()
{
    signatureDownload->discard();
    download->discard();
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
    QString reason = reply->errorString();
    reason.replace(url.toString(), url.toDisplayString());
    reason.replace(url.toString(QUrl::FullyEncoded), url.toDisplayString());
    fail(RequestPolicy::failureLines(reply), url, reason);
}

void IndexFlow::copyNotWritten(const QString &path, const QString &reason)
{
    fail({indexStepText(QT_TRANSLATE_NOOP("IndexStep", "Error: Cannot write file: <%1>; Reason: %2")).arg(path, reason)});
}

void IndexFlow::copyTooLarge(const QUrl &url, qint64 limit)
{
    fail({indexStepText(QT_TRANSLATE_NOOP("IndexStep", "Error: The file <%1> is larger than %2 MB, more than an index file may be; its "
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
        fail({copies.problem});
        return;
    }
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
    phase = Phase::Idle;
    // Only a run that went through raises what later signatures are held to.
    if (signedIndex)
        signedIndex->remember();
    emit finished();
}

void IndexFlow::fail(const QStringList &lines, const QUrl &url, const QString &reason)
{
    progressTimer.stop();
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
