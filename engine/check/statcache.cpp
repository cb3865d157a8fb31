/*
 * Keeps the remembered hashes of one target folder in a table, stores them as one file that ends
 * in its own checksum, and decides when a remembered MD5 may stand in for reading. load() empties
 * the table first, so adoptPlaced() has to follow it, and setChangeTimeKept() has to precede the
 * trustedMd5() calls it is meant to govern. Records from recordPlaced() wait in a process-wide
 * table, keyed by target and guarded by a mutex, until a cache of that target adopts them.
 */
#include "statcache.h"


#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const char Magic[] = "VIREO-STAT-CACHE";
constexpr quint32 FormatVersion = 1;
// A cache larger than this is no cache of a real collection (some 3 million files).
constexpr qint64 LargestCacheFile = 512LL * 1024 * 1024;
constexpr int DigestSize = 16;

struct PlacedFiles
{
    QMutex mutex;
    QHash<QString, QHash<QString, StatCache::Entry>> byTarget;
};

PlacedFiles &placedFiles()
{
    // Built on first use; C++ lets one thread build it while others wait.
    static PlacedFiles files;
    return files;
}

void writeEntry(QDataStream &stream, const QString &path, const StatCache::Entry &entry)
{
    // The order and types must match readEntry(); a change to them needs a new FormatVersion, or
    // older files would be misread.
    stream << path << entry.stat.size << entry.stat.modifiedNs << entry.stat.changedNs << entry.stat.inode
           << entry.stat.device << entry.md5 << entry.hashedAtNs << entry.placed;
}

bool readEntry(QDataStream &stream, QString *path, StatCache::Entry *entry)
{
    stream >> *path >> entry->stat.size >> entry->stat.modifiedNs >> entry->stat.changedNs >> entry->stat.inode
        >> entry->stat.device >> entry->md5 >> entry->hashedAtNs >> entry->placed;
    // These two flags are not stored, but sameSignature() compares them: left false, no loaded
    // entry would match an existing file.
    entry->stat.exists = true;
    entry->stat.regularFile = true;
    return stream.status() == QDataStream::Ok;
}

} // namespace

StatCache::StatCache(const QString &targetFolder, const QString &cacheFolder)
    : target(targetKey(targetFolder)), folder(cacheFolder)
{
}

QString StatCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Vireo-Updater");
}

QString StatCache::targetKey(const QString &targetFolder)
{
    // "/a/b/" and "/a/./b" both become "/a/b"; symbolic links are not resolved, so a link and its
    // destination have separate caches.
    return QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath());
}

QString StatCache::filePath() const
{
    const QByteArray name = QCryptographicHash::hash(target.toUtf8(), QCryptographicHash::Md5).toHex();
    return folder + QStringLiteral("/checked-") + QString::fromLatin1(name) + QStringLiteral(".cache");
}

bool StatCache::load()
{
    // Cleared first, so that every early return below leaves the cache empty.
    entries.clear();
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly) || file.size() > LargestCacheFile || file.size() < DigestSize)
        return false;
    // The last 16 bytes are the MD5 of all before them: a file of 100 bytes has a body of 84.
    const QByteArray content = file.readAll();
    const QByteArray body = content.left(content.size() - DigestSize);
    if (QCryptographicHash::hash(body, QCryptographicHash::Md5) != content.right(DigestSize))
        return false;
    QDataStream stream(body);
    stream.setVersion(QDataStream::Qt_5_15);
    QByteArray magic;
    quint32 version = 0;
    QString storedTarget;
    quint32 count = 0;
    stream >> magic >> version >> storedTarget >> count;
    if (stream.status() != QDataStream::Ok || magic != Magic || version != FormatVersion || storedTarget != target)
        return false;
    QHash<QString, Entry> loaded;
    // The count comes from the file, so the reservation is capped; a count beyond the real entries
    // ends in a failed read.
    loaded.reserve(int(qMin<quint32>(count, 4'000'000)));
    for (quint32 i = 0; i < count; ++i) {
        QString path;
        Entry entry;
        if (!readEntry(stream, &path, &entry))
            return false;
        loaded.insert(path, entry);
    }
    if (!stream.atEnd())
        return false;
    entries = std::move(loaded);
    return true;
}

bool StatCache::save() const
{
    if (!QDir().mkpath(folder))
        return false;
    QByteArray body;
    {
        QDataStream stream(&body, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_15);
        stream << QByteArray(Magic) << FormatVersion << target << quint32(entries.size());
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            writeEntry(stream, it.key(), it.value());
    }
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Write errors need no check here: QSaveFile remembers them, and commit() then fails and
    // leaves the previous cache file in place.
    file.write(body);
    file.write(QCryptographicHash::hash(body, QCryptographicHash::Md5));
    return file.commit();
}

QByteArray StatCache::trustedMd5(const QString &relativePath, const FileStat &stat) const
{
    const auto it = entries.constFind(relativePath);
    if (it == entries.cend() || !it->stat.sameSignature(stat))
        return QByteArray();
    // Modified at 10 s and hashed at 11 s is refused, since 10 + 2 > 11; hashed at 12 s passes.
    // Placed entries skip this test because their MD5 comes from the bytes written, not from a
    // later reading.
    if (!it->placed && it->stat.modifiedNs + TimestampGranularityNs > it->hashedAtNs)
        return QByteArray();
    // The age limit holds for placed entries too.
    if (it->hashedAtNs < oldestTrustedHashNs)
        return QByteArray();
    return it->md5;
}

void StatCache::setChangeTimeKept(bool kept)
{
    // The smallest value switches the age limit off, as no hashing time lies below it.
    oldestTrustedHashNs = kept ? std::numeric_limits<qint64>::min() : wallClockNs() - TrustWithoutChangeTimeNs;
}

// Tests neither signature nor age, so it suits carrying entries over, not trusting them. The
// pointer holds only until the table changes.
const StatCache::Entry *StatCache::find(const QString &relativePath) const
{
    const auto it = entries.constFind(relativePath);
    return it == entries.cend() ? nullptr : &it.value();
}

void StatCache::insert(const QString &relativePath, const Entry &entry)
{
    entries.insert(relativePath, entry);
}

void StatCache::recordPlaced(const QString &targetFolder, const QString &relativePath, const QString &md5Hex)
{
    Entry entry;
    entry.stat = FileStat::of(targetFolder + QLatin1Char('/') + relativePath);
    // Without a regular file nothing is recorded, and an older record stays as it was.
    if (!entry.stat.regularFile)
        return;
    entry.md5 = md5Hex.toLatin1();
    entry.hashedAtNs = wallClockNs();
    entry.placed = true;
    PlacedFiles &placed = placedFiles();
    // Locked only after the stat, so that slow file system access does not hold up other threads.
    QMutexLocker lock(&placed.mutex);
    placed.byTarget[targetKey(targetFolder)].insert(relativePath, entry);
}

void StatCache::adoptPlaced()
{
    QHash<QString, Entry> adopted;
    {
        PlacedFiles &placed = placedFiles();
        QMutexLocker lock(&placed.mutex);
        // take() also removes the records, so they are adopted once; after that only this cache
        // holds them until it is saved.
        adopted = placed.byTarget.take(target);
    }
    for (auto it = adopted.cbegin(); it != adopted.cend(); ++it)
        entries.insert(it.key(), it.value());
}
