#include "collectionsurvey.h"

#include "indexfile.h"
#include "netreply.h"
#include "requestpolicy.h"

#include <QUrl>

CollectionSurvey::CollectionSurvey(QObject *parent)
    : QObject(parent)
{
    connect(&download, &IndexDownload::downloadFailed, this,
            [this](IndexDownload::Copy, const NetReply *reply) { downloadFailed(reply); });
    connect(&download, &IndexDownload::writeFailed, this,
            [this](IndexDownload::Copy, const QString &path, const QString &reason) {
                copyNotWritten(path, reason);
            });
    connect(&download, &IndexDownload::tooLarge, this,
            [this](IndexDownload::Copy, const QUrl &url, qint64 limit) { copyTooLarge(url, limit); });
    connect(&download, &IndexDownload::finished, this, &CollectionSurvey::checkCollection);
    connect(&check, &CollectionCheck::finished, this, &CollectionSurvey::collectionChecked);
}

void CollectionSurvey::start(const Request &surveyRequest)
{
    request = surveyRequest;
    result = Result();
    failed = false;
    // Glued on as the window does: the base address ends in "/" already.
    const QUrl indexUrl(request.server + request.indexFileName);
    const QUrl deleteIndexUrl(request.server + request.deleteIndexFileName);
    download.start(indexUrl, request.indexPath, deleteIndexUrl, request.deleteIndexPath);
}

CollectionSurvey::Result CollectionSurvey::takeResult()
{
    return std::exchange(result, Result());
}

void CollectionSurvey::downloadFailed(const NetReply *reply)
{
    // The engine's lines are the window's; the command line also names what it asked for, and
    // why the transport gave up, with any password in the address left out.
    const QUrl url = reply->url();
    QString reason = reply->errorString();
    reason.replace(url.toString(), url.toDisplayString());
    reason.replace(url.toString(QUrl::FullyEncoded), url.toDisplayString());
    fail(QStringList{QStringLiteral("Cannot download %1: %2").arg(url.toDisplayString(), reason)}
         + RequestPolicy::failureLines(reply));
}

void CollectionSurvey::copyNotWritten(const QString &path, const QString &reason)
{
    fail({QStringLiteral("Error: Cannot write file: <%1>; Reason: %2").arg(path, reason)});
}

void CollectionSurvey::copyTooLarge(const QUrl &url, qint64 limit)
{
    fail({QStringLiteral("Error: The file <%1> is larger than %2 MB, more than an index file may "
                         "be; its download was stopped.")
              .arg(url.toDisplayString())
              .arg(limit / (1024 * 1024))});
}

void CollectionSurvey::checkCollection()
{
    emit indexesDownloaded();
    IndexFile::LocalCopies copies = IndexFile::readLocalCopies(request.deleteIndexPath, request.indexPath);
    result.deleteEntries = std::move(copies.deleteEntries);
    if (!copies.problem.isEmpty()) {
        fail({copies.problem});
        return;
    }
    CollectionCheck::Options options;
    options.indexPath = request.indexPath;
    options.targetFolder = request.targetFolder;
    options.cacheUse = request.verify ? CollectionCheck::CacheUse::Ignore
                                      : CollectionCheck::CacheUse::Trust;
    check.start(options);
}

void CollectionSurvey::collectionChecked()
{
    result.check = check.takeOutcome();
    if (result.check.format == IndexFile::Format::WrongFirstLine) {
        fail({IndexFile::wrongFormatLine()});
        return;
    }
    result.usable = true;
    emit finished();
}

void CollectionSurvey::fail(const QStringList &problems)
{
    // The other copy may fail too (a server that is down refuses both); the first reason is the
    // one to tell. The other download is left alone: a failed survey ends the session, and the
    // download goes with it.
    if (failed)
        return;
    failed = true;
    result.usable = false;
    result.problems = problems;
    emit finished();
}
