#include "placingtask.h"

#include "indexline.h"
#include "md5digest.h"
#include "ownfile.h"
#include "placingrules.h"
#include "statcache.h"
#include "transfercontext.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("UpdateStep", text);
}

QString md5Of(const QByteArray &data)
{
    Md5Digest digest;
    if (!digest.reset() || !digest.add(data.constData(), data.size()))
        return QString();
    return digest.hexDigest();
}

QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}
} // namespace

QString PlacingTask::writeErrorLine(const QString &targetPath, const QString &reason)
{
    return translated(QT_TRANSLATE_NOOP("UpdateStep", "Error: Cannot write file: <%1>; Reason: %2")).arg(targetPath, reason);
}

PlacingTask::Result PlacingTask::run(TransferContext &context) const
{
    Result result;
    if (!writeError.isEmpty()) {
        result.lines = QStringList{writeErrorLine(item.targetPath, writeError)};
        result.reason = writeError;
        return result;
    }
    result.md5 = inMemory ? md5Of(body) : md5;
    const QString mismatch = mismatchLine(result.md5);
    if (!mismatch.isEmpty()) {
        result.kind = Result::Kind::Mismatch;
        result.lines = QStringList{mismatch};
        result.reason = translated(QT_TRANSLATE_NOOP("UpdateStep", "size or checksum differs from the index"));
        return result;
    }
    QString error;
    if (inMemory && !writeBody(&error)) {
        result.lines = QStringList{writeErrorLine(item.targetPath, error)};
        result.reason = error;
        return result;
    }
    const QStringList failure = moveIntoPlace(context, &result.removedFiles);
    if (!failure.isEmpty()) {
        result.lines = QStringList{failure.constFirst()};
        result.reason = failure.constLast();
        return result;
    }
    // Only a resumable body has a validator beside it; the partial itself has been renamed.
    if (!inMemory)
        context.partials.forget(stem);
    if (item.pluginDataFile)
        PlacingRules::dropBackup(item.targetPath);
    else
        StatCache::recordPlaced(context.targetFolder, item.relativePath, result.md5);
    result.kind = Result::Kind::Placed;
    return result;
}

QString PlacingTask::mismatchLine(const QString &digest) const
{
    if (item.listedSize >= 0 && received != item.listedSize)
        return translated(QT_TRANSLATE_NOOP("UpdateStep", "Error: The downloaded file <%1> has %2 bytes, the index lists %3."))
            .arg(item.targetPath).arg(received).arg(item.listedSize);
    if (!item.listedMd5.isEmpty() && item.listedMd5 != QLatin1String(IndexLine::ReserveChecksum)
        && digest != item.listedMd5)
        return translated(QT_TRANSLATE_NOOP("UpdateStep", "Error: The downloaded file <%1> does not match its checksum in the index."))
            .arg(item.targetPath);
    if (!item.listedSha256.isEmpty()
        && (inMemory ? QCryptographicHash::hash(body, QCryptographicHash::Sha256) : sha256Of(partialPath))
               != item.listedSha256)
        return translated(QT_TRANSLATE_NOOP("UpdateStep", "Error: The downloaded file <%1> does not match its "
                                                          "checksum in the signature of the index."))
            .arg(item.targetPath);
    return QString();
}

// A small body goes to disk in one write. No sync: the rename after a complete write is what
// keeps a kill from leaving a partial file at the package path, and a sync per file would cost
// seconds over thousands of files.
bool PlacingTask::writeBody(QString *error) const
{
    // Made where nothing has the name, so that no link planted there is ever written through.
    QFile::remove(partialPath);
    QFile file;
    if (!OwnFile::create(file, partialPath, error))
        return false;
    if (file.write(body) == body.size() && file.flush())
        return true;
    *error = file.errorString();
    return false;
}

QStringList PlacingTask::moveIntoPlace(TransferContext &context, int *removedFiles) const
{
    const std::lock_guard<std::mutex> lock(context.placing);
    if (!item.pluginDataFile) {
        const PlacingRules::Way way = PlacingRules::wayTo(context.cleanup, item.relativePath);
        if (way.blocked || !PlacingRules::clearWay(way, removedFiles))
            return {writeErrorLine(item.targetPath,
                                   way.reason.isEmpty() ? translated(QT_TRANSLATE_NOOP("UpdateStep", "Something is in the way.")) : way.reason),
                    translated(QT_TRANSLATE_NOOP("UpdateStep", "something is in the way"))};
    }
    QString error;
    if (!PlacingRules::moveIntoPlace(partialPath, item.targetPath, &error))
        return {writeErrorLine(item.targetPath, error), error};
    return {};
}
