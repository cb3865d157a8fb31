#pragma once

#include "checkedpackage.h"
#include "indexfile.h"
#include "packageentry.h"
#include "statcache.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <memory>

// Checks an installed collection against the local copy of the index file, off the calling
// thread: reads the index, examines every file of every package (exists, size, MD5) on a pool of
// worker threads, trusting the stat cache where it may, and writes the refreshed cache. Results
// come in index-file order whatever order the threads finish in, identical to a check of one
// file after another.
//
// A file line is followed only as far as the update may follow it: a path that the update would
// refuse to place (PlacingRules::placeOf) is never opened, nor is a line that places a file an
// earlier line places with another size or checksum. Such a line's entry is missing and carries
// its refusal.
//
// Lives on the thread that starts it (it needs that thread's event loop only to deliver
// finished()); progress() may be read from any thread at any time.
class CollectionCheck : public QObject
{
    Q_OBJECT

public:
    enum class CacheUse { Trust, Ignore };

    struct Options
    {
        QString indexPath;
        QString targetFolder;
        QString cacheFolder = StatCache::defaultFolder();
        // Ignore: every file is hashed and the cache refreshed from what was read.
        CacheUse cacheUse = CacheUse::Trust;
        int threads = defaultThreadCount();
    };

    struct Outcome
    {
        IndexFile::Format format = IndexFile::Format::Valid;
        bool cancelled = false;
        QVector<CheckedPackage> packages; // in index-file order; row number = position
        QVector<PackageEntry> entries;    // one per examined file line, in index-file order
        QStringList refusals;             // the lines of file lines passed over, in index-file order
        qint64 listedBytes = 0;
        qint64 upToDateBytes = 0;
        int hashedFiles = 0;  // read in full for their MD5
        int trustedFiles = 0; // MD5 taken from the cache
    };

    struct Progress
    {
        qint64 examinedBytes = 0;
        qint64 bytesToExamine = 0;
    };

    explicit CollectionCheck(QObject *parent = nullptr);
    // Cancels a running check and waits for its threads, which stop within one read.
    ~CollectionCheck() override;

    // The number of checker threads: one per processor this process may run on.
    static int defaultThreadCount();
    // The line that tells the user why a file line was refused.
    static QString refusalLine(const PackageEntry &entry);
    // Files whose content any check of this process has read, for tests and benchmarks.
    static quint64 filesHashedInProcess();

    // Starts a check; finished() follows once it has ended, also when cancelled. A check still
    // running is cancelled and waited for first.
    void start(const Options &options);
    // Returns at once: outstanding work is dropped, what was verified goes into the cache, and
    // finished() follows with `cancelled` set.
    void cancel();
    bool isRunning() const;
    Progress progress() const;
    // Valid after finished(); taking it leaves an empty outcome behind.
    Outcome takeOutcome();

signals:
    void finished();

private:
    struct Run;
    void waitForRun();

    std::unique_ptr<Run> run;
};
