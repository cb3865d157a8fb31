/*
 * Runs the vireo-sync program's remove command against a small published collection and judges it
 * by exit code, output and the files left in the target folder. Before each test and each data
 * row, init publishes three packages on the local server, installs the same three and adds a file
 * of the user's. A test then takes a snapshot, runs the program, and compares a second snapshot
 * with the first, less the files that should be gone. Refused commands have to leave the snapshot
 * as it was. The terminal test drives the process itself, because it must answer while the program
 * is still running.
 */
#include "collectionfixture.h"
#include "httptestserver.h"
#include "targetlock.h"
#include "testprofile.h"
#include "syncfixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

using CollectionFixture::Package;

// Qt Test calls the private slots: initTestCase once, then init and cleanup around each test and
// each row of its _data function. Rows therefore don't see what an earlier row removed.
class SyncRemoveTest : public QObject, protected SyncFixture
{
    Q_OBJECT

public:
    SyncRemoveTest() : SyncFixture(QStringLiteral(VIREO_SYNC_EXECUTABLE)) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void yesRemovesOnlyThePackagesFiles_data();
    void yesRemovesOnlyThePackagesFiles();
    void withoutYesNorTerminalNothingIsAsked();
    void theTerminalIsAsked_data();
    void theTerminalIsAsked();
    void unknownPackageIsAWrongCommandLine();
    void wrongCommandLines_data();
    void wrongCommandLines();
    void refusedWhileAnUpdateHoldsTheTarget();
};

void SyncRemoveTest::initTestCase()
{
    QVERIFY(server.start());
}

void SyncRemoveTest::init()
{
    renewWork();
    // The delete index names a file of the user's; a removal never reads it.
    publish(threePackages(), "1%Package C/tex/mine.txt%\n");
    CollectionFixture::install(target, threePackages());
    // Written after the install, so it lies in a folder of Package C without being one of the
    // files the package brought. It is what keeps Package C/tex from becoming empty.
    QVERIFY(CollectionFixture::writeFile(target + "/Package C/tex/mine.txt", "the user's own"));
}

void SyncRemoveTest::cleanup()
{
    work.reset();
}

void SyncRemoveTest::yesRemovesOnlyThePackagesFiles_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<int>("removedFolders");
    QTest::addColumn<bool>("json");
    QTest::addColumn<QString>("line");

    // Each case runs twice, with plain output and with --json, which gives four rows; the form in
    // the row's name keeps the names distinct.
    for (const bool json : {false, true}) {
        const char *form = json ? "JSON" : "plain";
        // mine.txt stays in Package C/tex, so neither tex nor Package C is empty afterwards and
        // the count of removed folders is 0.
        QTest::addRow("a user's file keeps its folders, %s", form)
            << "Package C" << QStringList{"Package C/c1.obj", "Package C/tex/c2.png"} << 0 << json
            << "Removed the package Package C: 2 files, 0.50 MB.";
        // b.obj is the only file, so Package B/body empties and then Package B itself: 2 folders.
        QTest::addRow("the emptied folders go, %s", form)
            << "Package B" << QStringList{"Package B/body/b.obj"} << 2 << json
            << "Removed the package Package B: 1 file, 0.50 MB.";
    }
}

void SyncRemoveTest::yesRemovesOnlyThePackagesFiles()
{
    QFETCH(QString, package);
    QFETCH(QStringList, gone);
    QFETCH(int, removedFolders);
    QFETCH(bool, json);
    QFETCH(QString, line);
    auto expected = CollectionFixture::snapshot(target);
    // The count must be 1: a path that was not installed fails here, instead of making the later
    // comparison pass without proving a removal.
    for (const QString &path : gone)
        QVERIFY(expected.remove(path) == 1);

    QStringList arguments{"remove", "--package", package, "--yes"};
    if (json)
        arguments << "--json";
    const SyncRun run = runSync(withServerAndTarget(arguments));

    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QCOMPARE(CollectionFixture::snapshot(target), expected);
    // The package's own folder outlives the removal only in the rows that expect no folder to go.
    QCOMPARE(QDir(target).exists(package), removedFolders == 0);
    if (!json) {
        // Only the last line is fixed; whatever is printed before the summary is left open.
        QCOMPARE(run.outLines().constLast(), line);
        return;
    }
    QString problem;
    const QJsonObject removed = eventNamed(jsonEvents(run, &problem), "removed");
    // Checked before the fields, so that output which can't be read as events is reported as such
    // and not as a wrong name or count.
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(removed.value("name").toString(), package);
    QCOMPARE(removed.value("removedFiles").toInt(), gone.size());
    // Both packages free the same amount: 512 KiB is the 0.50 MB of the plain summary.
    QCOMPARE(removed.value("freedBytes").toInt(), 512 * KiB);
    QCOMPARE(removed.value("removedFolders").toInt(), removedFolders);
    QCOMPARE(removed.value("notRemoved").toArray(), QJsonArray());
}

void SyncRemoveTest::withoutYesNorTerminalNothingIsAsked()
{
    const auto before = CollectionFixture::snapshot(target);

    const SyncRun run = runSync(withServerAndTarget({"remove", "--package", "Package A"}));

    QVERIFY2(run.exitCode == 2, qPrintable(describe(run)));
    QVERIFY(run.err.contains("give --yes"));
    QVERIFY(run.err.contains("Usage: vireo-sync"));
    QCOMPARE(CollectionFixture::snapshot(target), before);
    // With no request made, the refusal must come before the index is fetched.
    QCOMPARE(server.requestedPaths(), QStringList());
}

void SyncRemoveTest::theTerminalIsAsked_data()
{
    QTest::addColumn<QByteArray>("answer"); // empty: Ctrl-C instead
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QByteArray>("said");

    QTest::newRow("yes") << QByteArray("y\n") << 0 << true << QByteArray("Removed the package Package A: 1 file, 1.00 MB.");
    QTest::newRow("Yes, spaced") << QByteArray("  Yes\n") << 0 << true << QByteArray("Removed the package");
    QTest::newRow("no") << QByteArray("n\n") << 0 << false << QByteArray("Nothing removed; Package A stays.");
    QTest::newRow("just Enter") << QByteArray("\n") << 0 << false << QByteArray("Nothing removed");
    // The byte 4 is Ctrl-D, which a terminal in line mode turns into end of input when it comes at
    // the start of a line.
    QTest::newRow("end of input") << QByteArray("\x04") << 0 << false << QByteArray("Nothing removed");
    // 130 is 128 plus 2, the number of SIGINT, as shells report a process ended by that signal.
    QTest::newRow("Ctrl-C while asked") << QByteArray() << 130 << false << QByteArray("Cancelled");
}

// Standard input and standard error on a terminal of the test's own, as a person at it would have
// them; the question and the answer go through its other end.
void SyncRemoveTest::theTerminalIsAsked()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, exitCode);
    QFETCH(bool, removed);
    QFETCH(QByteArray, said);
    int terminal = -1;
    int device = -1;
    QCOMPARE(openpty(&terminal, &device, nullptr, nullptr, nullptr), 0);
    // The name has to be taken while the device is open; the process then opens the device by that
    // name.
    const QString deviceName = QString::fromLocal8Bit(ttyname(device));
    ::close(device);
    // Without O_NONBLOCK, readTerminal would hang as soon as there was nothing more to read. With
    // it, read returns -1 and the loop ends.
    fcntl(terminal, F_SETFL, fcntl(terminal, F_GETFL) | O_NONBLOCK);
    QByteArray shown;
    const auto readTerminal = [&] {
        char buffer[4096];
        for (ssize_t got; (got = ::read(terminal, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, int(got));
    };

    QProcess sync;
    // Standard output is not redirected and stays a pipe, so the result is read from it
    // separately, while the question shows up on the terminal.
    sync.setStandardInputFile(deviceName);
    sync.setStandardErrorFile(deviceName);
    sync.start(VIREO_SYNC_EXECUTABLE, withServerAndTarget({"remove", "--package", "Package A"}));
    QVERIFY(sync.waitForStarted());
    // Waiting for the question makes sure the answer or the signal reaches a process that is
    // already asking.
    QVERIFY2(QTest::qWaitFor([&] { readTerminal(); return shown.contains("? [y/N] "); }, 20000), shown.constData());
    QVERIFY(shown.contains("Remove Package A (1.00 MB)? [y/N] "));
    if (answer.isEmpty())
        QCOMPARE(::kill(pid_t(sync.processId()), SIGINT), 0);
    else
        QCOMPARE(::write(terminal, answer.constData(), size_t(answer.size())), ssize_t(answer.size()));
    // qWaitFor keeps the event loop going, through which QProcess notices the exit. Reading
    // meanwhile keeps the terminal's buffer from filling up and blocking the process.
    QVERIFY(QTest::qWaitFor([&] { readTerminal(); return sync.state() == QProcess::NotRunning; }, 20000));
    // The last round read before it looked at the state, so text written in between is still to be
    // fetched.
    readTerminal();
    ::close(terminal);

    const QByteArray out = sync.readAllStandardOutput();
    QVERIFY2(sync.exitCode() == exitCode, (out + shown).constData());
    QVERIFY2(out.contains(said), (out + shown).constData());
    QCOMPARE(QFile::exists(target + "/Package A/one.obj"), !removed);
}

void SyncRemoveTest::unknownPackageIsAWrongCommandLine()
{
    const auto before = CollectionFixture::snapshot(target);

    // --yes is given so that a missing confirmation can't be the cause of exit code 2.
    const SyncRun run = runSync(withServerAndTarget({"remove", "--package", "Package Z", "--yes"}));

    QVERIFY2(run.exitCode == 2, qPrintable(describe(run)));
    QVERIFY2(run.err.contains("no package \"Package Z\" in the index"), qPrintable(describe(run)));
    QCOMPARE(CollectionFixture::snapshot(target), before);
}

void SyncRemoveTest::wrongCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");

    QTest::newRow("no package") << QStringList{"remove", "--yes"} << "remove needs exactly one --package NAME";
    QTest::newRow("two packages") << QStringList{"remove", "-p", "Package A", "-p", "Package B", "--yes"}
                                  << "remove needs exactly one --package NAME";
    // --package is missing here as well, yet the message has to name --all.
    QTest::newRow("--all") << QStringList{"remove", "--all", "--yes"} << "--all belongs to update, not to remove";
    QTest::newRow("--jobs") << QStringList{"remove", "-p", "Package A", "--jobs", "2", "--yes"}
                            << "--jobs belongs to update, not to remove";
    QTest::newRow("--yes on update") << QStringList{"update", "--all", "--yes"}
                                     << "--yes belongs to remove, not to update";
    QTest::newRow("--yes on check") << QStringList{"check", "--yes"} << "--yes belongs to remove, not to check";
}

void SyncRemoveTest::wrongCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    const auto before = CollectionFixture::snapshot(target);

    const SyncRun run = runSync(withServerAndTarget(arguments));

    QVERIFY2(run.exitCode == 2, qPrintable(describe(run)));
    QVERIFY2(QString::fromUtf8(run.err).contains(problem), qPrintable(describe(run)));
    QCOMPARE(CollectionFixture::snapshot(target), before);
}

void SyncRemoveTest::refusedWhileAnUpdateHoldsTheTarget()
{
    // The lock is held by this process until the function returns, so it covers the whole run.
    TargetLock update(target);
    QCOMPARE(update.tryLock(), TargetLock::State::Held);
    // Taken once the lock is held, so anything locking adds to the target is in both snapshots.
    const auto before = CollectionFixture::snapshot(target);

    const SyncRun run = runSync(withServerAndTarget({"remove", "--package", "Package A", "--yes"}));

    // 3 and not 2: the command line is right, but the target is taken.
    QVERIFY2(run.exitCode == 3, qPrintable(describe(run)));
    QVERIFY2(run.err.contains("Another update of"), qPrintable(describe(run)));
    QCOMPARE(CollectionFixture::snapshot(target), before);
}

VIREO_TEST_MAIN(SyncRemoveTest)
#include "tst_syncremove.moc"
