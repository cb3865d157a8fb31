/*
 * Keeps what was seen of a server's signatures in small text files, read afresh on each call.
 * Serials are filed under the key that signed, adopted keys under the given key, so a chain of
 * successive keys gathers in one list. An update reads the stored state first and writes only what
 * is new.
 */
#include "signaturememory.h"

#include "statcache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A missing or unreadable file gives empty content, which becomes serial 0 or no adopted keys.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeWhole(const QString &path, const QByteArray &content)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    // Content goes to a temporary file that replaces the old one at commit(), so a failed write
    // leaves the old one intact.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

} // namespace

SignatureMemory::SignatureMemory(const QString &server, const PublicKey &key, const QString &memoryFolder)
    : folder(memoryFolder)
    // An address can hold any character; its hash makes a file name on every system.
    , serverId(QString::fromLatin1(QCryptographicHash::hash(server.toUtf8(), QCryptographicHash::Sha256)
                                       .toHex()
                                       .left(32)))
    , givenKey(key)
{
}

QString SignatureMemory::defaultFolder()
{
    return StatCache::defaultFolder() + QStringLiteral("/signatures");
}

QString SignatureMemory::filePath(const QByteArray &keyId, const char *suffix) const
{
    return folder + QLatin1Char('/') + serverId + QLatin1Char('-') + QString::fromLatin1(keyId.toHex())
           + QLatin1String(suffix);
}

quint64 SignatureMemory::highestSerial(const QByteArray &keyId) const
{
    return readAll(filePath(keyId, ".serial")).trimmed().toULongLong();
}

QStringList SignatureMemory::adoptedKeyLines() const
{
    const QString text = QString::fromUtf8(readAll(filePath(givenKey.id(), ".keys")));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QVector<PublicKey> SignatureMemory::trustedKeys() const
{
    QVector<PublicKey> keys{givenKey};
    // A line that does not parse is skipped; the given key stays first in the list.
    for (const QString &line : adoptedKeyLines())
        if (const std::optional<PublicKey> key = PublicKey::fromLine(line))
            keys.append(*key);
    return keys;
}

void SignatureMemory::remember(const QByteArray &keyId, quint64 serial, const QString &nextKey) const
{
    // With 7 stored, 5 or 7 writes nothing and 8 replaces it.
    if (serial > highestSerial(keyId))
        writeWhole(filePath(keyId, ".serial"), QByteArray::number(serial) + '\n');
    const std::optional<PublicKey> next = PublicKey::fromLine(nextKey);
    if (!next)
        return;
    // The given key is compared too, so naming it or an adopted key again adds no line.
    for (const PublicKey &known : trustedKeys())
        if (known.id() == next->id())
            return;
    QStringList lines = adoptedKeyLines();
    lines.append(next->line());
    writeWhole(filePath(givenKey.id(), ".keys"), lines.join(QLatin1Char('\n')).toUtf8() + '\n');
}
