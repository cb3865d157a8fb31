#include "childprocess.h"
#include "collectionfixture.h"
#include "partialfolder.h"
#include "targetlock.h"
#include "testprofile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <sys/stat.h>

using CollectionFixture::readFile;
using CollectionFixture::snapshot;
using CollectionFixture::writeFile;

class TestTargetLock : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> work;

    QString target() const { return work->filePath("target"); }
    QString outside() const { return work->filePath("outside"); }
    QString partialFolder() const { return target() + "/.vireo-partial"; }
    QString lockFile() const { return partialFolder() + "/lock"; }

private slots:
    void init()
    {
        work = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(target()));
        QVERIFY(QDir().mkpath(outside()));
    }

    void oneHolderAtATime()
    {
        auto first = std::make_unique<TargetLock>(target());
        TargetLock second(target());

        QCOMPARE(first->tryLock(), TargetLock::State::Held);
        QCOMPARE(second.tryLock(), TargetLock::State::HeldByAnother);
        QVERIFY(!second.isHeld());
        first.reset();
        QCOMPARE(second.tryLock(), TargetLock::State::Held);
    }

    // Holders that end remove the lock file and the folder while others are opening them; the
    // lock taken on a file that has just been removed must not count, or two would hold at once.
    void neverTwoHoldersWhileOthersComeAndGo()
    {
        constexpr int Runs = 4;
        constexpr int Tries = 1000;
        std::atomic<int> holders{0};
        std::atomic<int> mostAtOnce{0};
        std::atomic<int> taken{0};
        std::vector<std::thread> runs;
        for (int run = 0; run < Runs; ++run) {
            runs.emplace_back([&] {
                for (int attempt = 0; attempt < Tries; ++attempt) {
                    TargetLock lock(target());
                    if (lock.tryLock() != TargetLock::State::Held)
                        continue;
                    ++taken;
                    const int now = ++holders;
                    int most = mostAtOnce;
                    while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
                    }
                    std::this_thread::yield();
                    --holders;
                }
            });
        }
        for (std::thread &run : runs)
            run.join();

        QCOMPARE(mostAtOnce.load(), 1);
        QVERIFY(taken > Runs);
        QVERIFY(!QFileInfo::exists(partialFolder()));
    }

    // A run empties the partial folder at its end, before its clean-up: that must not let a
    // second run in.
    void clearingThePartialFolderKeepsTheLock()
    {
        TargetLock run(target());
        QCOMPARE(run.tryLock(), TargetLock::State::Held);
        QVERIFY(writeFile(partialFolder() + "/0123.part", "partial"));
        QVERIFY(writeFile(partialFolder() + "/0123.validator", "\"etag\""));

        PartialFolder::clear(target());

        QCOMPARE(snapshot(partialFolder()).keys(), QStringList{"lock"});
        TargetLock second(target());
        QCOMPARE(second.tryLock(), TargetLock::State::HeldByAnother);
    }

    void givingBackLeavesOnlyWhatARunKept_data()
    {
        QTest::addColumn<bool>("partialKept");
        QTest::newRow("nothing kept: no partial folder") << false;
        QTest::newRow("a cancelled run's bytes stay") << true;
    }

    void givingBackLeavesOnlyWhatARunKept()
    {
        QFETCH(bool, partialKept);
        {
            TargetLock run(target());
            QCOMPARE(run.tryLock(), TargetLock::State::Held);
            if (partialKept)
                QVERIFY(writeFile(partialFolder() + "/0123.part", "partial"));
        }
        QVERIFY(!QFileInfo::exists(lockFile()));
        const QMap<QString, QByteArray> expected =
            partialKept ? QMap<QString, QByteArray>{{".vireo-partial/0123.part", "partial"}} : QMap<QString, QByteArray>{};
        QCOMPARE(snapshot(target()), expected);
        QCOMPARE(QFileInfo::exists(partialFolder()), partialKept);
    }

    // The target's content is anyone's who can write there: a link in place of the lock file or
    // of the partial folder must not make the lock create, touch or remove a file elsewhere, nor
    // may a pipe in its place hold the run up.
    void plantedLinksAndPipesAreNotFollowed_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("pointsTo");
        QTest::addColumn<bool>("pointsToAFile");

        QTest::newRow("lock file to a file outside") << "lock file" << "outside/victim" << true;
        QTest::newRow("lock file to a missing file outside") << "lock file" << "outside/created" << false;
        QTest::newRow("partial folder to a folder outside") << "partial folder" << "outside" << false;
        QTest::newRow("a pipe in place of the lock file") << "pipe" << QString() << false;
    }

    void plantedLinksAndPipesAreNotFollowed()
    {
        QFETCH(QString, planted);
        QFETCH(QString, pointsTo);
        QFETCH(bool, pointsToAFile);
        if (pointsToAFile)
            QVERIFY(writeFile(work->filePath(pointsTo), "someone else's"));
        const QMap<QString, QByteArray> before = snapshot(outside());
        if (planted != "partial folder")
            QVERIFY(QDir().mkpath(partialFolder()));
        if (planted == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(lockFile()).constData(), 0644), 0);
        else
            QVERIFY(QFile::link(work->filePath(pointsTo), planted == "lock file" ? lockFile() : partialFolder()));

        {
            TargetLock run(target());
            QCOMPARE(run.tryLock(), TargetLock::State::Held);
            QVERIFY(!QFileInfo(lockFile()).isSymLink());
            QVERIFY(!QFileInfo(partialFolder()).isSymLink());
            QCOMPARE(snapshot(outside()), before);
            TargetLock second(target());
            QCOMPARE(second.tryLock(), TargetLock::State::HeldByAnother);
        }
        QCOMPARE(snapshot(outside()), before);
        QVERIFY(!QFileInfo::exists(partialFolder()));
    }

    // The system gives the lock back when its holder ends, however it ends: a run killed in the
    // middle leaves no lock behind. The holder here is another program on the same file.
    void lockOfAKilledHolderIsTakenOver()
    {
        const QString flock = QStandardPaths::findExecutable("flock");
        if (flock.isEmpty())
            QSKIP("flock (util-linux) is not installed");
        QVERIFY(QDir().mkpath(partialFolder()));
        ChildProcess holder;
        // The lock is held by flock itself, not by the command it runs.
        holder.start(flock, {"--nonblock", "--close", lockFile(), "sh", "-c", "echo held; exec sleep 30"});
        QVERIFY(QTest::qWaitFor([&] { return holder.canReadLine(); }, 10000));
        QCOMPARE(holder.readLine(), QByteArray("held\n"));
        TargetLock run(target());
        QCOMPARE(run.tryLock(), TargetLock::State::HeldByAnother);

        holder.kill();
        QVERIFY(holder.waitForFinished());

        QCOMPARE(run.tryLock(), TargetLock::State::Held);
    }

    // A file at the partial folder's own name is taken as planted and replaced; a target that is
    // no folder leaves nowhere to make it.
    void partialFolderThatCannotBeMadeIsUnavailable()
    {
        QVERIFY(QDir(target()).removeRecursively());
        QVERIFY(writeFile(target(), "a file where the target folder belongs"));
        TargetLock run(target());

        QCOMPARE(run.tryLock(), TargetLock::State::Unavailable);
        QVERIFY2(run.problem().contains(".vireo-partial"), qPrintable(run.problem()));
        QVERIFY(!run.isHeld());
        QCOMPARE(readFile(target()), QByteArray("a file where the target folder belongs"));
    }
};

VIREO_TEST_MAIN(TestTargetLock)
#include "tst_targetlock.moc"
