/*
 * Picks a serial from the clock and the earlier signature, hashes the files found in a folder,
 * signs the result and puts it in place. The files must have their final content by then, since
 * hashes and sizes are recorded as found. Any failure returns false and leaves its reason in the
 * error text.
 */
#include "indexsigner.h"

#include "settingskeys.h"
#include "stagedfiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {
// A signature file is a few hundred bytes; one over the reader's limit is none of this tool's.
QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(IndexSignature::MaxTextSize + 1) : QByteArray();
}
} // namespace

bool IndexSigner::sign(const QString &folder, const QDateTime &now)
{
    error.clear();
    const QString path = folder + QLatin1Char('/') + QLatin1String(IndexSignature::FileName);
    IndexSignature signature;
    const quint64 previous = previousSerial(path);
    // Without this check, previous + 1 below would wrap round to 0 and the serials would start
    // again.
    if (previous == std::numeric_limits<quint64>::max()) {
        error = QStringLiteral("%1: its serial is the largest there is; no later one can follow").arg(path);
        return false;
    }
    // A clock before 1970 counts as 0, so the unsigned cast cannot turn a negative time into a
    // huge serial.
    const quint64 published = quint64(qMax<qint64>(0, now.toSecsSinceEpoch()));
    // With the clock at 1000 and an earlier serial of 2000 this gives 2001; without an earlier
    // signature it is at least 1.
    signature.serial = qMax(published, previous + 1);
    signature.expires = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), Qt::UTC).addDays(validDays);
    signature.nextKey = nextKey;
    if (!addFile(&signature, folder, QString::fromLatin1(SettingsKeys::IndexFileName))
        || !addFile(&signature, folder, QString::fromLatin1(SettingsKeys::IndexForDelFileName)))
        return false;
    // An absent data file is skipped, but one that exists and cannot be read stops the signing.
    for (const char *dataFile : SettingsKeys::PluginDataFileNames)
        if (QFileInfo(folder + QLatin1Char('/') + QLatin1String(dataFile)).exists()
            && !addFile(&signature, folder, QString::fromLatin1(dataFile)))
            return false;
    // Comes after serial, expiry, next key and file list are set, because a later change to them
    // would not be covered.
    signature.signWith(key);
    StagedFiles output;
    if (!output.stage(path, signature.toText()) || !output.commit()) {
        error = output.errorString();
        return false;
    }
    return true;
}

bool IndexSigner::addFile(IndexSignature *signature, const QString &folder, const QString &name)
{
    QFile file(folder + QLatin1Char('/') + name);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        error = QStringLiteral("%1: cannot be read for the signature: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    signature->files.append({name, file.size(), hash.result()});
    return true;
}

// A signature that cannot be read gives no serial to follow: the clock alone decides then.
quint64 IndexSigner::previousSerial(const QString &path)
{
    const std::optional<IndexSignature> previous = IndexSignature::parse(readSmallFile(path));
    return previous ? previous->serial : 0;
}
