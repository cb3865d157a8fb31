#include "placingtask.h"

#include "durablesync.h"
#include "indexline.h"
#include "md5digest.h"
#include "ownfile.h"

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

QByteArray hashOf(const QString &path, QCryptographicHash::Algorithm algorithm)
{
    QFile file(path);
    QCryptographicHash hash(algorithm);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}
} // namespace

QString PlacingTask::writeErrorLine(const QString &targetPath, const QString &reason)
{
    return translated(QT_TRANSLATE_NOOP("UpdateStep", "Error: Cannot write file: <%1>; Reason: %2")).arg(targetPath, reason);
}

PlacingTask::Result PlacingTask::run() const
{
    Result result;
    if (!writeError.isEmpty()) {
        result.lines = QStringList{writeErrorLine(item.targetPath, writeError)};
        result.reason = writeError;
        return result;
    }
    if (inMemory)
        result.md5 = md5Of(body);
    else
        result.md5 = staged ? QString::fromLatin1(hashOf(partialPath, QCryptographicHash::Md5).toHex()) : md5;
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
    result.kind = Result::Kind::Staged;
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
        && (inMemory ? QCryptographicHash::hash(body, QCryptographicHash::Sha256)
                    : hashOf(partialPath, QCryptographicHash::Sha256))
               != item.listedSha256)
        return translated(QT_TRANSLATE_NOOP("UpdateStep", "Error: The downloaded file <%1> does not match its "
                                                          "checksum in the signature of the index."))
            .arg(item.targetPath);
    return QString();
}

// A small body goes to disk in one write. No sync here: the package's switch syncs all its files
// in one go, which over thousands of files costs far less than a sync each; the disk is only
// asked to start on it, so that the sync finds little left to do.
bool PlacingTask::writeBody(QString *error) const
{
    // Made where nothing has the name, so that no link planted there is ever written through.
    QFile::remove(partialPath);
    QFile file;
    if (!OwnFile::create(file, partialPath, error))
        return false;
    if (file.write(body) == body.size() && file.flush()) {
        DurableSync::startWriteback(file.handle());
        return true;
    }
    *error = file.errorString();
    return false;
}
