// A target folder on FAT32, mounted through FUSE: a file system that finds a file under any letter
// case, keeps no change time of its own and reports no size. Updated through the window, checked
// with the stat cache, and asked about by the program's platform layer.

#include "appharness.h"
#include "collectioncheck.h"
#include "collectionfixture.h"
#include "fatimage.h"
#include "freespace.h"
#include "packageserver.h"
#include "statcache.h"
#include "testprofile.h"
#include "volumetraits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

using namespace CollectionFixture;

namespace {

const QString Success = QStringLiteral("Updating process is successfully done!");
constexpr qint64 DayNs = 24LL * 3600 * 1'000'000'000;

bool setModifiedDaysAgo(const QString &path, int days)
{
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    // FAT keeps even seconds only.
    times[0].tv_sec -= days * 24 * 3600 + (times[0].tv_sec & 1);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestFatTarget : public QObject
{
    Q_OBJECT

    std::unique_ptr<FatImage> fat;
    std::unique_ptr<QTemporaryDir> work;
    std::unique_ptr<PackageServer> server;
    std::unique_ptr<AppHarness> app;

    QString target() const { return fat->path() + "/CSL"; }

    // Indexes, selects everything and updates; the messages of the update, up to the index run
    // that follows it.
    QStringList indexAndUpdate()
    {
        if (!app)
            app = std::make_unique<AppHarness>(server->base(), target());
        if (!app->index())
            return {"index did not end"};
        server->clearRequests();
        app->selectPackages();
        return app->updateSelected();
    }

    CollectionCheck::Outcome check(const QString &indexPath)
    {
        CollectionCheck collectionCheck;
        QSignalSpy finished(&collectionCheck, &CollectionCheck::finished);
        CollectionCheck::Options options;
        options.indexPath = indexPath;
        options.targetFolder = target();
        options.cacheFolder = work->filePath("cache");
        collectionCheck.start(options);
        if (!QTest::qWaitFor([&] { return finished.count() == 1; }, 30000))
            return {};
        return collectionCheck.takeOutcome();
    }

private slots:
    void init()
    {
        const QString missing = FatImage::unavailable();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        fat = std::make_unique<FatImage>();
        QVERIFY2(fat->mount(), qPrintable(fat->errorString()));
        QVERIFY(QDir().mkpath(target()));
        AppHarness::prepareUpdateRuns();
        work = std::make_unique<QTemporaryDir>();
        server = std::make_unique<PackageServer>();
        QVERIFY(server->start());
    }

    // The window first, so that nothing of the target is open when it is unmounted.
    void cleanup()
    {
        app.reset();
        server.reset();
        fat.reset();
        work.reset();
    }

    void nameCaseOfAFolder_data()
    {
        QTest::addColumn<bool>("onFat");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("ignored");

        QTest::newRow("FAT, a name to look at") << true << "CSL/Pkg/a.obj" << "CSL" << true;
        QTest::newRow("FAT, an empty folder: a probe file") << true << "" << "CSL" << true;
        QTest::newRow("FAT, a folder not made yet") << true << "" << "CSL/new/folder" << true;
        QTest::newRow("temporary folder, a name to look at") << false << "CSL/Pkg/a.obj" << "CSL" << false;
        QTest::newRow("temporary folder, an empty folder: a probe file") << false << "" << "CSL" << false;
    }

    void nameCaseOfAFolder()
    {
        QFETCH(bool, onFat);
        QFETCH(QString, installed);
        QFETCH(QString, asked);
        QFETCH(bool, ignored);
        const QString root = onFat ? fat->path() : work->path();
        QVERIFY(QDir().mkpath(root + "/CSL"));
        if (!installed.isEmpty())
            QVERIFY(writeFile(root + "/" + installed, "installed"));
        const QStringList before = namesIn(root + "/CSL");

        QCOMPARE(VolumeTraits::nameCaseOf(root + "/" + asked), ignored ? NameCase::Ignored : NameCase::Sensitive);
        // A probe file does not stay.
        QCOMPARE(namesIn(root + "/CSL"), before);
    }

    void changeTimeKept()
    {
        QVERIFY(!VolumeTraits::keepsChangeTime(target()));
        QVERIFY(!VolumeTraits::keepsChangeTime(target() + "/not/made/yet"));
        QVERIFY(VolumeTraits::keepsChangeTime(work->path()));
    }

    // FUSE FAT gives 0 blocks in all: that is no figure, not a full disk.
    void updateWithoutFreeSpaceFigure()
    {
        QCOMPARE(FreeSpace::available(target()), qint64(-1));
        QVERIFY(writeFile(server->published() + "/P/one.obj", "first file"));
        QVERIFY(writeFile(server->published() + "/P/sub/two.obj", "second file"));
        server->writeIndex(headerLine() + packageLine("P", 21) + fileLine("P/one.obj", "first file")
                   + fileLine("P/sub/two.obj", "second file"));

        const QStringList messages = indexAndUpdate();

        QVERIFY2(!messages.isEmpty() && messages.last() == Success, qPrintable(messages.join('\n')));
        QCOMPARE(readFile(target() + "/P/one.obj"), QByteArray("first file"));
        QCOMPARE(readFile(target() + "/P/sub/two.obj"), QByteArray("second file"));
        QCOMPARE(app->cell("P", 5), QStringLiteral("Up-to-date"));
    }

    void deleteIndexInAnotherCase_data()
    {
        QTest::addColumn<QByteArray>("deleteLine");

        QTest::newRow("the file") << QByteArray("1%P/A.obj%\n");
        QTest::newRow("the folder above it") << QByteArray("1%p%\n");
    }

    // The delete index names, in another spelling, a file the index lists: on this target that is
    // the listed file itself, which must stay.
    void deleteIndexInAnotherCase()
    {
        QFETCH(QByteArray, deleteLine);
        QVERIFY(writeFile(server->published() + "/P/a.obj", "listed"));
        server->writeIndex(headerLine() + packageLine("P", 6) + fileLine("P/a.obj", "listed"), deleteLine);

        QStringList messages = indexAndUpdate();
        QVERIFY2(!messages.isEmpty() && messages.last() == Success, qPrintable(messages.join('\n')));
        QCOMPARE(readFile(target() + "/P/a.obj"), QByteArray("listed"));
        QCOMPARE(app->cell("P", 5), QStringLiteral("Up-to-date"));

        // Settled: the next update has nothing to fetch and removes nothing.
        messages = indexAndUpdate();
        QCOMPARE(messages, QStringList{Success});
        QVERIFY(server->fileRequests().isEmpty());
        QCOMPARE(readFile(target() + "/P/a.obj"), QByteArray("listed"));
    }

    // "A.obj" and "a.obj" are one file here: the first line wins, the other is refused, and no run
    // fetches either again and again.
    void twinsInTheIndex()
    {
        QVERIFY(writeFile(server->published() + "/P/A.obj", "upper"));
        QVERIFY(writeFile(server->published() + "/P/a.obj", "lower"));
        server->writeIndex(headerLine() + packageLine("P", 10) + fileLine("P/A.obj", "upper")
                           + fileLine("P/a.obj", "lower"));
        const QString refusal = QStringLiteral("Error: Cannot write file: <%1/P/a.obj>; Reason: On this file system "
                                               "the path names the same file as <P/A.obj>, which the index lists first.")
                                    .arg(target());
        const QString warning = QStringLiteral(
            "Warning: Updating process is NOT done! 1 files have NOT been updated for some reasons.");

        for (int run = 1; run <= 3; ++run) {
            const QStringList messages = indexAndUpdate();
            QVERIFY2(messages.contains(refusal), qPrintable(messages.join('\n')));
            QCOMPARE(messages.last(), warning);
            QCOMPARE(server->fileRequests(), run == 1 ? QStringList{"P/A.obj"} : QStringList{});
            QCOMPARE(readFile(target() + "/P/A.obj"), QByteArray("upper"));
        }
    }

    void statCacheWithoutChangeTime_data()
    {
        QTest::addColumn<int>("daysSinceRead");
        QTest::addColumn<int>("hashed");
        QTest::addColumn<int>("state");

        QTest::newRow("read more than a week ago: read again") << 8 << 1 << 1;
        // What remains: within the week the cache alone judges, and is deceived.
        QTest::newRow("read yesterday: still trusted") << 1 << 0 << 0;
    }

    // A copy that keeps the times (cp -p, tar x, rsync -t) changes the content and leaves size and
    // modification time as they were; on FAT the change time follows the modification time.
    void statCacheWithoutChangeTime()
    {
        QFETCH(int, daysSinceRead);
        QFETCH(int, hashed);
        QFETCH(int, state);
        const QByteArray content(1000, 'a');
        const QString indexPath = work->filePath("index.idx");
        QVERIFY(writeFile(indexPath, headerLine() + packageLine("P", 1000) + fileLine("P/f", content)));
        const QString file = target() + "/P/f";
        QVERIFY(writeFile(file, content));
        QVERIFY(setModifiedDaysAgo(file, 30));
        QCOMPARE(check(indexPath).hashedFiles, 1);
        {
            StatCache cache(target(), work->filePath("cache"));
            QVERIFY(cache.load());
            StatCache::Entry entry = *cache.find("P/f");
            entry.hashedAtNs -= daysSinceRead * DayNs;
            cache.insert("P/f", entry);
            QVERIFY(cache.save());
        }
        const struct timespec modified = modifiedOf(file);
        QVERIFY(writeFile(file, QByteArray(1000, 'b')));
        QVERIFY(setModified(file, modified));

        const CollectionCheck::Outcome outcome = check(indexPath);

        QCOMPARE(outcome.hashedFiles, hashed);
        QCOMPARE(outcome.entries.value(0).state, state);
    }
};

VIREO_TEST_MAIN(TestFatTarget)
#include "tst_fattarget.moc"
