#pragma once

#include "filestat.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <limits>

// What the checks of one target folder remember between runs: for each file (by its path relative
// to the target, as the index names it) its stat signature and the MD5 of its content at the time
// it was hashed. A remembered MD5 stands in for reading the file only while every stat field is
// unchanged and the file was modified clearly before it was hashed (a file written in the same
// timestamp tick as its hashing could change again without its times showing it), and, where the
// file system keeps no change time of its own, for a week after the file was last read.
//
// The cache file is read whole or not at all: a missing, cut, damaged, other-version or
// other-target file is ignored and rebuilt. It is written as a whole through a temporary file and a
// rename. An instance is not shared between threads while it changes; concurrent const lookups
// are safe.
class StatCache
{
public:
    struct Entry
    {
        FileStat stat;
        QByteArray md5; // lower-case hexadecimal
        qint64 hashedAtNs = 0;
        // Recorded by the update that wrote the file from bytes it had hashed itself.
        bool placed = false;
    };

    // Files modified less than this before their hashing are hashed again next time: coarse file
    // systems stamp times in 2-second steps.
    static constexpr qint64 TimestampGranularityNs = 2'000'000'000;
    // On a file system without a change time of its own, a file changed with its size and
    // modification time put back (cp -p, tar x, rsync -t) stats as before: there an entry is
    // trusted this long after the file was last read, and the file is read again after that.
    static constexpr qint64 TrustWithoutChangeTimeNs = 7LL * 24 * 3600 * 1'000'000'000;

    explicit StatCache(const QString &targetFolder, const QString &cacheFolder = defaultFolder());

    // The user's cache folder shared by every program of the collection ("Vireo-Updater" in the
    // generic cache location), so the window and the command line trust the same records.
    static QString defaultFolder();
    // The canonical form under which a target folder is remembered.
    static QString targetKey(const QString &targetFolder);

    QString filePath() const;
    // Replaces the content with the cache file's; false (and empty) when it is not usable.
    bool load();
    // Writes every entry; false when the file could not be written completely.
    bool save() const;

    // Call with false for a target whose file system keeps no change time of its own (see
    // TrustWithoutChangeTimeNs); the time of the call is the "now" of the entries' age.
    void setChangeTimeKept(bool kept);

    // The remembered MD5 when it may be trusted for a file that stats as `stat` now; empty
    // otherwise.
    QByteArray trustedMd5(const QString &relativePath, const FileStat &stat) const;
    const Entry *find(const QString &relativePath) const;
    void insert(const QString &relativePath, const Entry &entry);
    int size() const { return entries.size(); }

    // Thread-safe: remembers, for the next check of `targetFolder` in this process, that the file
    // at `relativePath` was just placed with content whose MD5 is `md5Hex` (lower-case
    // hexadecimal). Call it right after the file got its final name; the file is stat-ed here.
    static void recordPlaced(const QString &targetFolder, const QString &relativePath, const QString &md5Hex);
    // Moves the placed records of this cache's target into it, replacing older entries.
    void adoptPlaced();

private:
    QString target;
    QString folder;
    QHash<QString, Entry> entries;
    // Entries hashed before this are not trusted.
    qint64 oldestTrustedHashNs = std::numeric_limits<qint64>::min();
};
