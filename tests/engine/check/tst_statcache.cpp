/*
 * Checks when a collection check may take a file's digest from the stat cache and when it has to
 * read the file again. Before each test function and each data row, init() builds a new root with
 * an index that lists P/f, the matching file and no cache. A typical test runs check() to fill the
 * cache, changes the file or the cache behind its back and runs check() again. The outcome's
 * hashedFiles, trustedFiles and state then tell whether the file was read and what was concluded.
 * Trust depends on time as well, so many tests first age the file.
 */
#include "collectioncheck.h"
#include "collectionfixture.h"
#include "statcache.h"
#include "testprofile.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace CollectionFixture;

namespace {

const QByteArray Content(1000, 'a');
// As long as Content, so the size never gives a rewrite away and only the times or the digest can.
const QByteArray SameSizeOther(1000, 'b');

// Moves the modification time an hour back, as for a file installed long before the check.
bool age(const QString &path, qint64 seconds = 3600)
{
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    // The time is counted back from now, not from the file's old time, and is set for access and
    // modification alike. The change time cannot be set this way: the system moves it to the
    // present.
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

} // namespace

class TestStatCache : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root;

    QString target() const { return root->filePath("target"); }
    QString cacheFolder() const { return root->filePath("cache"); }
    QString indexPath() const { return root->filePath("index.idx"); }

    CollectionCheck::Outcome check(const QString &folder,
                                   CollectionCheck::CacheUse use = CollectionCheck::CacheUse::Trust)
    {
        // A new object for each run, so a second run cannot lean on anything the first one held as
        // a member.
        CollectionCheck collectionCheck;
        QSignalSpy finished(&collectionCheck, &CollectionCheck::finished);
        CollectionCheck::Options options;
        options.indexPath = indexPath();
        options.targetFolder = folder;
        options.cacheFolder = cacheFolder();
        options.cacheUse = use;
        collectionCheck.start(options);
        // After 30 seconds without the signal a default outcome is returned, and the caller's
        // comparisons have to catch it.
        if (!QTest::qWaitFor([&] { return finished.count() == 1; }, 30000))
            return {};
        return collectionCheck.takeOutcome();
    }

    // A cache file with its version changed and its trailing digest made to fit again.
    static bool rewriteVersion(const QString &path)
    {
        QByteArray content = readFile(path);
        // 40 bytes are 4 for the length, 16 for the magic text, 4 for the version and 16 for the
        // digest. With fewer, the index 23 used below could lie outside the body.
        if (content.size() < 40)
            return false;
        QByteArray body = content.left(content.size() - 16);
        // Behind the magic text, stored with its 4-byte length.
        const int versionAt = 4 + int(qstrlen("VIREO-STAT-CACHE"));
        // Changes byte 4 + 16 + 3 = 23, the last of the version's four. The digest is then
        // computed anew, so that the version is the only thing left to reject.
        body[versionAt + 3] = char(body[versionAt + 3] + 1);
        return writeFile(path, body + QCryptographicHash::hash(body, QCryptographicHash::Md5));
    }

private slots:
    void init()
    {
        // The old root is deleted with everything in it once the new one exists, so no row sees
        // another row's files or cache.
        root = std::make_unique<QTemporaryDir>();
        QVERIFY(writeFile(indexPath(), headerLine() + packageLine("P", 1000) + fileLine("P/f", Content)));
        QVERIFY(writeFile(target() + "/P/f", Content));
    }

    void secondRun_data()
    {
        // change picks the branch in secondRun(), and an empty one leaves everything as it is. In
        // state, 0 stands for the expected content, 1 for other content and -1 for a directory in
        // the file's place.
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("hashedAgain");
        QTest::addColumn<int>("state");

        QTest::newRow("unchanged file is trusted, not read") << "" << false << 0;
        QTest::newRow("same size, new content, new mtime") << "rewrite" << true << 1;
        QTest::newRow("new content, mtime put back: the change time tells") << "rewrite, old mtime" << true << 1;
        QTest::newRow("modified in the tick of its hashing") << "fresh" << true << 0;
        QTest::newRow("replaced by a directory") << "directory" << false << -1;
        QTest::newRow("replaced by a link to the same content") << "link same" << true << 0;
        QTest::newRow("replaced by a link to other content") << "link other" << true << 1;
        QTest::newRow("cache file cut") << "cut cache" << true << 0;
        QTest::newRow("cache file garbage") << "garbage cache" << true << 0;
        QTest::newRow("cache file of another version") << "other version" << true << 0;
        QTest::newRow("cache file of another target") << "other target" << true << 0;
        QTest::newRow("target folder renamed") << "renamed" << true << 0;
    }

    void secondRun()
    {
        QFETCH(QString, change);
        QFETCH(bool, hashedAgain);
        QFETCH(int, state);
        const QString file = target() + "/P/f";
        // Without ageing, the file's modification time is about that of its hashing. A later write
        // within the same tick could then go unnoticed, so such an entry must not be trusted.
        if (change != "fresh")
            QVERIFY(age(file));
        const CollectionCheck::Outcome first = check(target());
        // The cache starts out empty, so the first run has to read the file. This is what gives
        // the second run something to trust.
        QCOMPARE(first.hashedFiles, 1);
        QCOMPARE(first.entries.value(0).state, 0);
        const QString cacheFile = StatCache(target(), cacheFolder()).filePath();
        QVERIFY(QFile::exists(cacheFile));
        QString folder = target();

        if (change.startsWith("rewrite")) {
            const struct timespec modified = modifiedOf(file);
            QVERIFY(writeFile(file, SameSizeOther));
            // Half an hour back differs from the hour set before the first run, so the
            // modification time is new yet still old enough not to count as fresh. Putting the old
            // time back leaves only the change time to show the rewrite.
            QVERIFY(change.endsWith("old mtime") ? setModified(file, modified) : age(file, 1800));
        } else if (change == "directory") {
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkpath(file));
        } else if (change.startsWith("link")) {
            const QString elsewhere = root->filePath("elsewhere");
            QVERIFY(writeFile(elsewhere, change == "link same" ? Content : SameSizeOther));
            // Aged like the original, so that a recent write is not what sets the link's target
            // apart.
            QVERIFY(age(elsewhere));
            QVERIFY(QFile::remove(file));
            QVERIFY(QFile::link(elsewhere, file));
        } else if (change == "cut cache") {
            const QByteArray content = readFile(cacheFile);
            // The missing 5 bytes belong to the trailing 16-byte digest, so what is left no longer
            // ends in a digest that fits.
            QVERIFY(writeFile(cacheFile, content.left(content.size() - 5)));
        } else if (change == "garbage cache") {
            QVERIFY(writeFile(cacheFile, QByteArray(4000, '\x5a')));
        } else if (change == "other version") {
            QVERIFY(rewriteVersion(cacheFile));
        } else if (change == "other target") {
            // A hard link has every stat field of the original, so only the recorded target tells
            // the two caches apart.
            const QString other = root->filePath("other");
            QVERIFY(QDir().mkpath(other + "/P"));
            QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(other + "/P/f").constData()) == 0);
            QVERIFY(QFile::remove(cacheFile));
            // Making the hard link moved the change time of the shared file, so the first cache no
            // longer fits it. This run records the present stat fields under the other target.
            QCOMPARE(check(other).hashedFiles, 1);
            // QFile::rename does not overwrite, which is why the old cache file was removed first.
            QVERIFY(QFile::rename(StatCache(other, cacheFolder()).filePath(), cacheFile));
        } else if (change == "renamed") {
            folder = root->filePath("renamed");
            // Renaming the folder leaves the file's own stat fields alone, so the new target path
            // is the only difference.
            QVERIFY(QDir().rename(target(), folder));
        }

        const CollectionCheck::Outcome second = check(folder);
        QCOMPARE(second.hashedFiles, hashedAgain ? 1 : 0);
        // Of all rows only the unchanged file counts as trusted. The directory is neither hashed
        // nor trusted: 0, 0 and state -1.
        QCOMPARE(second.trustedFiles, state == 0 && !hashedAgain ? 1 : 0);
        QCOMPARE(second.entries.value(0).state, state);
    }

    // Where the change time follows the modification time, a copy that puts size and time back
    // leaves every stat field as it was: there the cache alone judges for a week at most.
    void trustWithoutChangeTime_data()
    {
        QTest::addColumn<bool>("changeTimeKept");
        QTest::addColumn<int>("daysSinceRead");
        QTest::addColumn<bool>("trusted");

        QTest::newRow("no change time, read 8 days ago") << false << 8 << false;
        QTest::newRow("no change time, read 6 days ago") << false << 6 << true;
        QTest::newRow("change time kept, read 30 days ago") << true << 30 << true;
    }

    void trustWithoutChangeTime()
    {
        QFETCH(bool, changeTimeKept);
        QFETCH(int, daysSinceRead);
        QFETCH(bool, trusted);
        // A day is 86400 * 10^9 ns, far beyond 32 bits, hence the LL on the first factor.
        const qint64 dayNs = 24LL * 3600 * 1'000'000'000;
        StatCache cache(target(), cacheFolder());
        StatCache::Entry entry;
        entry.stat = FileStat::of(target() + "/P/f");
        // 40 days lie before even the longest daysSinceRead of 30, so the file never looks
        // modified after its hashing and only the rule under test decides.
        entry.stat.modifiedNs = wallClockNs() - 40 * dayNs;
        entry.md5 = md5Of(Content).toLatin1();
        entry.hashedAtNs = wallClockNs() - daysSinceRead * dayNs;
        cache.insert("P/f", entry);
        cache.setChangeTimeKept(changeTimeKept);

        QCOMPARE(cache.trustedMd5("P/f", entry.stat), trusted ? entry.md5 : QByteArray());
    }

    // The one change the cache cannot see is new content behind unchanged stat fields; it is
    // made here by giving the cache a wrong digest for the file as it stands.
    void verifyAllFilesIgnoresTheCache()
    {
        const QString file = target() + "/P/f";
        // Needed for the first run's entry to be trusted later; a fresh file would be read again
        // and the wrong digest never used.
        QVERIFY(age(file));
        QCOMPARE(check(target()).hashedFiles, 1);
        StatCache cache(target(), cacheFolder());
        QVERIFY(cache.load());
        // The copy keeps the stat fields and the time of hashing, so the entry still fits the file
        // and only its digest is wrong.
        StatCache::Entry entry = *cache.find("P/f");
        entry.md5 = md5Of(SameSizeOther).toLatin1();
        cache.insert("P/f", entry);
        QVERIFY(cache.save());

        // State 1 for a file that is in fact intact shows that the verdict came from the cache.
        QCOMPARE(check(target()).entries.value(0).state, 1);
        const CollectionCheck::Outcome verified = check(target(), CollectionCheck::CacheUse::Ignore);
        QCOMPARE(verified.hashedFiles, 1);
        QCOMPARE(verified.entries.value(0).state, 0);
        // And the refreshed cache holds what was read.
        const CollectionCheck::Outcome after = check(target());
        QCOMPARE(after.hashedFiles, 0);
        QCOMPARE(after.entries.value(0).state, 0);
    }

    void placedFilesAreNotReadAgain()
    {
        // Just written, so its own hashing would not be trusted next time; the placed record is.
        const QString file = target() + "/P/f";
        StatCache::recordPlaced(target(), "P/f", md5Of(Content));
        const CollectionCheck::Outcome first = check(target());
        QCOMPARE(first.hashedFiles, 0);
        QCOMPARE(first.entries.value(0).state, 0);
        // Still nothing is read, so the placed digest outlasts the run that first used it.
        QCOMPARE(check(target()).hashedFiles, 0);

        // A record is only as good as the stat fields it was made with.
        StatCache::recordPlaced(target(), "P/f", md5Of(Content));
        // The size stays at 1000 bytes, so the record has to be refused because of the times.
        QVERIFY(writeFile(file, SameSizeOther));
        const CollectionCheck::Outcome changed = check(target());
        QCOMPARE(changed.hashedFiles, 1);
        QCOMPARE(changed.entries.value(0).state, 1);
    }

    void cancelledRunKeepsOnlyVerifiedEntries()
    {
        // 4 GiB gives the cancel time to arrive while the file is still being read. The LL keeps
        // the product from overflowing an int.
        const qint64 size = 4LL * 1024 * 1024 * 1024;
        QVERIFY(writeFile(indexPath(), headerLine() + packageLine("P", 1000) + fileLine("P/f", Content)
                                           + packageLine("Big", size) + "10%Big/f%" + QByteArray::number(size)
                                           + "%0123456789abcdef0123456789abcdef\n"));
        QVERIFY(age(target() + "/P/f"));
        QFile big(target() + "/Big/f");
        QVERIFY(QDir().mkpath(target() + "/Big"));
        // Growing the file by resize() writes no data; on common Linux file systems it becomes a
        // hole that takes up next to no space.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(size));
        big.close();
        QVERIFY(age(big.fileName()));

        CollectionCheck collectionCheck;
        QSignalSpy finished(&collectionCheck, &CollectionCheck::finished);
        CollectionCheck::Options options;
        options.indexPath = indexPath();
        options.targetFolder = target();
        options.cacheFolder = cacheFolder();
        // One thread reads the files one after the other. The test relies on P/f being finished
        // before Big/f is begun.
        options.threads = 1;
        collectionCheck.start(options);
        // P/f accounts for 1000 bytes, so a higher count means that reading has reached the big
        // file.
        QTRY_VERIFY(collectionCheck.progress().examinedBytes > Content.size());
        collectionCheck.cancel();
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(collectionCheck.takeOutcome().cancelled);

        StatCache cache(target(), cacheFolder());
        QVERIFY(cache.load());
        // Only P/f was read to its end. An entry for Big/f would hold a digest of just part of its
        // content.
        QCOMPARE(cache.size(), 1);
        QVERIFY(cache.find("P/f"));
        QCOMPARE(cache.find("P/f")->md5, md5Of(Content).toLatin1());
    }
};

VIREO_TEST_MAIN(TestStatCache)
#include "tst_statcache.moc"
