/*
 * Drives the vireo-sync executable from outside and judges it by its exit status, its two output
 * streams, the target folder it leaves behind and the requests that reach a local HTTP server. A
 * typical test publishes a small collection on that server, installs all or part of it in the
 * target folder, calls runSync and compares the result with exact text or parsed JSON events. The
 * server is started once and shared, while the work area is renewed before each test row. The exit
 * statuses expected here are 0 for success, 2 for a wrong command line, 3 for an unusable server
 * or index or for local copies in use, and 10 when packages are not up to date.
 */
#include "appharness.h"
#include "collectionfixture.h"
#include "httptestserver.h"
#include "instancelock.h"
#include "megabytes.h"
#include "settingskeys.h"
#include "syncfixture.h"
#include "testprofile.h"
#include "toolreport.h"
#include "version.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

#ifndef VIREO_SYNC_EXECUTABLE
#error "VIREO_SYNC_EXECUTABLE is set by tools/sync/CMakeLists.txt"
#endif

using CollectionFixture::DeleteIndexName;
using CollectionFixture::IndexName;
using CollectionFixture::Package;

namespace {

// Writes under the same organisation and application keys as the window's settings. The QSettings
// object is destroyed on return, which writes pending changes out, so a vireo-sync process started
// afterwards can read the value.
void setStoredValue(const char *key, const QVariant &value)
{
    QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    settings.setValue(key, value);
}

} // namespace

// QtTest finds the private slots through the meta-object, and a slot ending in _data supplies the
// rows for its namesake. QObject must stay the first base, because moc requires it. The helpers
// and shared state, such as server, serverRoot, target and work, come from SyncFixture.
class SyncTest : public QObject, protected SyncFixture
{
    Q_OBJECT

public:
    SyncTest() : SyncFixture(QStringLiteral(VIREO_SYNC_EXECUTABLE)) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void wrongCommandLineExitsWithUsage_data();
    void wrongCommandLineExitsWithUsage();
    void helpAndVersion();
    void checkListsPackagesNotUpToDate_data();
    void checkListsPackagesNotUpToDate();
    void checkFiguresAreTheWindows();
    void verifyReadsEveryFile();
    void refusedLinesAreToldAndNotChecked();
    void unusableServerExitsWith3_data();
    void unusableServerExitsWith3();
    void localIndexCopiesInUseExitWith3();
    void defaultsComeFromTheWindowsSettings_data();
    void defaultsComeFromTheWindowsSettings();
    void jsonLinesAreJsonEvents();
    void namesFromTheServerCannotDriveTheTerminal();
    void unholdableNamesAreToldOnceAndNeverFetched();
    void passwordsStayOutOfTheOutput();
    void linksNeitherGuiNorWidgets();
    void manualPageHasNoWarnings();
};

// Runs once before the tests. A failure here makes QtTest leave the tests unrun, so a missing
// executable is told once with its path instead of failing row after row.
void SyncTest::initTestCase()
{
    QVERIFY(server.start());
    QVERIFY2(QFile::exists(VIREO_SYNC_EXECUTABLE), VIREO_SYNC_EXECUTABLE);
}

// QtTest calls this before every data row, not just once per test function, so no row sees files
// another row left in the target.
void SyncTest::init()
{
    renewWork();
}

// Runs after a row even when one of its checks failed, so the work area is released either way.
void SyncTest::cleanup()
{
    work.reset();
}

// Each row gives the arguments and a fragment that must appear in the error text. The fragment is
// kept short, so the rest of the wording may change without touching the table.
void SyncTest::wrongCommandLineExitsWithUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");

    QTest::newRow("no command") << QStringList{} << "no command";
    QTest::newRow("unknown command") << QStringList{"sync"} << "unknown command \"sync\"";
    QTest::newRow("two commands") << QStringList{"check", "update"} << "unexpected argument";
    QTest::newRow("unknown option") << QStringList{"check", "--fast"} << "fast";
    QTest::newRow("option without its value") << QStringList{"check", "--target"} << "target";
    QTest::newRow("server and server number")
        << QStringList{"check", "--server", "http://127.0.0.1:1/", "--server-number", "2"}
        << "exclude each other";
    // The two number rows fail for different reasons: 5 is a number outside 1 to 4, while "two" is
    // no number at all and has to be quoted back.
    QTest::newRow("server number 5") << QStringList{"check", "--server-number", "5"} << "1 to 4";
    QTest::newRow("server number not a number")
        << QStringList{"check", "--server-number", "two"} << "\"two\"";
    QTest::newRow("server not http") << QStringList{"check", "--server", "ftp://host/"} << "http://";
    QTest::newRow("server without host") << QStringList{"check", "--server", "http:///x/"} << "http://";
    // The server address is well formed here, so the complaint can only be about the mirror. The
    // fragment includes the option name to tell it from the two server rows above.
    QTest::newRow("mirror not http")
        << QStringList{"check", "--server", "http://127.0.0.1:1/", "--mirror", "ftp://host/"} << "--mirror needs an http://";
    QTest::newRow("update without packages") << QStringList{"update"} << "--all or at least one";
    QTest::newRow("update with all and a package")
        << QStringList{"update", "--all", "--package", "A"} << "exclude each other";
    // Values on both sides of the accepted range: 0 is too small and 17 too large, and both must
    // be refused rather than clamped.
    QTest::newRow("jobs 0") << QStringList{"update", "--all", "--jobs", "0"} << "--jobs";
    QTest::newRow("jobs 17") << QStringList{"update", "--all", "--jobs", "17"} << "--jobs";
    QTest::newRow("negative rate") << QStringList{"update", "--all", "--limit-rate", "-5"}
                                   << "--limit-rate";
    QTest::newRow("empty package name") << QStringList{"update", "--package", ""} << "--package";
    QTest::newRow("update option on check") << QStringList{"check", "--all"} << "belongs to update";
    QTest::newRow("quiet and json") << QStringList{"check", "--quiet", "--json"} << "exclude";
    // This row holds only while no target folder is stored in the settings, since a stored one
    // would serve as the default. The next row names a folder, so it gets as far as the check that
    // the folder exists.
    QTest::newRow("no target folder stored")
        << QStringList{"check", "--server", "http://127.0.0.1:1/"} << "no target folder";
    QTest::newRow("target folder missing")
        << QStringList{"check", "--server", "http://127.0.0.1:1/", "--target", "/nonexistent/CSL"}
        << "does not exist";
}

// A usage error has to leave standard output empty, so a script reading it never takes an error
// for a result.
void SyncTest::wrongCommandLineExitsWithUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);

    const SyncRun run = runSync(arguments);
    QVERIFY2(run.exitCode == 2, qPrintable(describe(run)));
    QVERIFY(run.out.isEmpty());
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.startsWith("vireo-sync: "), qPrintable(err));
    QVERIFY2(err.contains(problem), qPrintable(err));
    // The leading line break demands that the usage text starts on its own line after the problem.
    QVERIFY2(err.contains("\nUsage: vireo-sync check|update "), qPrintable(err));
    // The command line is judged in full before the server is contacted.
    QVERIFY(server.requests().isEmpty());
}

// Help that was asked for is a success: it goes to standard output with status 0, whereas the
// usage text after a wrong command line goes to standard error with status 2.
void SyncTest::helpAndVersion()
{
    const SyncRun help = runSync({"--help"});
    QVERIFY2(help.exitCode == 0, qPrintable(describe(help)));
    for (const char *word : {"check", "update", "--target", "--server-number", "--mirror", "--verify", "--jobs",
                             "--limit-rate", "--package", "--all", "--quiet", "--json", "Exit status"})
        QVERIFY2(help.out.contains(word), word);

    const SyncRun version = runSync({"--version"});
    QVERIFY2(version.exitCode == 0, qPrintable(describe(version)));
    // Compared as a whole, so the output is one line with its line break and nothing more.
    QCOMPARE(QString::fromUtf8(version.out), QStringLiteral("vireo-sync %1\n").arg(VERSION));
}

// A package that is up to date gets no line of its own, which is why Package A is missing from the
// second row. A megabyte is 1024 KiB here: the 512 KiB of Package B give 0.50 MB, Package C adds
// another 0.50 MB, and together they are 1.00 MB of the 2.00 MB listed.
void SyncTest::checkListsPackagesNotUpToDate_data()
{
    QTest::addColumn<bool>("changeB");
    QTest::addColumn<bool>("removeC");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("all up to date") << false << false << 0
                                    << QStringList{"All 3 packages are up to date."};
    QTest::newRow("one changed, one missing")
        << true << true << 10
        << QStringList{"Out-of-date: Package B (0.50 MB to download)",
                       "Not installed: Package C (0.50 MB to download)",
                       "2 of 3 packages are not up to date: 1.00 MB to download of 2.00 MB."};
}

// Runs check twice on the same folder, first with normal output and then with --quiet, and also
// proves that check changes nothing in the target.
void SyncTest::checkListsPackagesNotUpToDate()
{
    QFETCH(bool, changeB);
    QFETCH(bool, removeC);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);

    publish(threePackages());
    CollectionFixture::install(target, threePackages());
    // Same size, other content: only the checksum tells.
    if (changeB)
        QVERIFY(CollectionFixture::writeFile(target + "/Package B/body/b.obj", filled(512 * KiB, 'x')));
    if (removeC)
        QVERIFY(QDir(target + "/Package C").removeRecursively());
    // Taken after the damage above, so the later comparison shows what the run did and not what
    // the test prepared.
    const QMap<QString, QByteArray> before = CollectionFixture::snapshot(target);

    const SyncRun run = runSync(withServerAndTarget({"check"}));
    QVERIFY2(run.exitCode == exitCode, qPrintable(describe(run)));
    QStringList out = run.outLines();
    // The first line holds paths that differ from run to run, so it is taken off and matched by
    // its start; what remains can be compared exactly. The emptiness test must come first, because
    // takeFirst needs a non-empty list.
    QVERIFY2(!out.isEmpty() && out.takeFirst().startsWith("Checking \"" + target + "\" against "),
             qPrintable(describe(run)));
    QCOMPARE(out, lines);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(CollectionFixture::snapshot(target), before);
    QVERIFY(!hasControlCharacters(run.out));

    // With --quiet the exit status alone carries the answer, so it must equal that of the normal
    // run while both streams stay empty.
    const SyncRun quiet = runSync(withServerAndTarget({"check", "--quiet"}));
    QVERIFY2(quiet.exitCode == exitCode, qPrintable(describe(quiet)));
    QVERIFY2(quiet.out.isEmpty(), qPrintable(describe(quiet)));
    QVERIFY2(quiet.err.isEmpty(), qPrintable(describe(quiet)));
}

// The same collection through the window and through vireo-sync: the same states and the same
// megabytes, since both ask the same engine.
// A file beside the target with the listed content: counted up to date it would be, were the
// line followed out of the target.
void SyncTest::refusedLinesAreToldAndNotChecked()
{
    const QByteArray content = "beside";
    QVERIFY(CollectionFixture::writeFile(QFileInfo(target).path() + "/beside.obj", content));
    // From the target, "Evil" goes one level down, the first ".." returns to the target and the
    // second leaves it, so the path ends at the beside.obj written above. Its size and content
    // match the index line, so following the path would find nothing to complain about.
    const QByteArray index = CollectionFixture::headerLine() + CollectionFixture::packageLine("Evil", content.size())
                             + CollectionFixture::fileLine("Evil/../../beside.obj", content);
    QVERIFY(CollectionFixture::writeFile(serverRoot + "/" + IndexName, index));
    // An empty delete index will do, but a missing one would end the run with status 3 before the
    // refused line is told.
    QVERIFY(CollectionFixture::writeFile(serverRoot + "/" + DeleteIndexName, QByteArray()));

    const SyncRun run = runSync(withServerAndTarget({"check"}));
    // The refused line was the package's only file, yet the package must not pass as up to date,
    // hence 10 and "Not installed" below.
    QVERIFY2(run.exitCode == 10, qPrintable(describe(run)));
    QCOMPARE(QString::fromUtf8(run.err),
             QString("Warning: The index names <Evil/../../beside.obj>, which is neither checked nor "
                     "downloaded: The path lies outside the target folder.\n"));
    QVERIFY2(run.outLines().contains("Not installed: Evil (0.00 MB to download)"), qPrintable(describe(run)));

    const SyncRun json = runSync(withServerAndTarget({"check", "--json"}));
    QString problem;
    const QList<QJsonObject> events = jsonEvents(json, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // QJsonObject equality covers all keys, so an additional key in the event would fail this
    // check too.
    QVERIFY(events.contains(QJsonObject{{"event", "refused"},
                                        {"path", "Evil/../../beside.obj"},
                                        {"reason", "The path lies outside the target folder."}}));
}

void SyncTest::checkFiguresAreTheWindows()
{
    publish(threePackages());
    // Together with the next line this gives one package in each state: Package A has a file of
    // the wrong length, Package B is complete and Package C is absent.
    CollectionFixture::install(target, threePackages().mid(0, 2));
    QVERIFY(CollectionFixture::writeFile(target + "/Package A/one.obj", "shorter"));

    QString windowSummary;
    QMap<QString, QString> windowStates;
    {
        // The inner scope ends the window before vireo-sync starts. Both work on the local index
        // copies, and a lock still held on them would make vireo-sync exit with 3.
        AppHarness window(server.baseUrl(), target);
        QVERIFY(window.index());
        for (const QString &message : window.newMessages())
            if (message.startsWith("To make all the packages up-to-date"))
                windowSummary = message;
        // The two columns are read separately and joined by row number, so they must be taken from
        // the same state of the table.
        const QStringList names = window.column(1);
        const QStringList states = window.column(5);
        for (int row = 0; row < names.size(); ++row)
            windowStates.insert(names.at(row), states.at(row));
    }
    QVERIFY(!windowSummary.isEmpty());

    // No options: the server and the folder the window has stored.
    const SyncRun run = runSync({"check", "--json"});
    QVERIFY2(run.exitCode == 10, qPrintable(describe(run)));
    QString problem;
    const QList<QJsonObject> events = jsonEvents(run, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    QMap<QString, QString> syncStates;
    for (const QJsonObject &event : events)
        if (event.value("event") == "package")
            syncStates.insert(event.value("name").toString(), event.value("status").toString());
    // A package without an event counts as "Up-to-date", because check sends package events just
    // for those that are not. Package B is matched through this default.
    for (auto it = windowStates.cbegin(); it != windowStates.cend(); ++it)
        QCOMPARE(syncStates.value(it.key(), "Up-to-date"), it.value());

    const QJsonObject summary = eventNamed(events, "summary");
    // The JSON summary carries plain byte counts, so the window's sentence is rebuilt from them
    // with megabyteText. Equal sentences then mean equal figures down to the rounding.
    const QString syncSummary =
        QStringLiteral("To make all the packages up-to-date you have to download %1 MB of %2 MB")
            .arg(megabyteText(qint64(summary.value("bytesToDownload").toDouble())),
                 megabyteText(qint64(summary.value("listedBytes").toDouble())));
    QCOMPARE(syncSummary, windowSummary);
}

// Tells remembered checksums from fresh ones by the counters in the summary event. The order of
// the three runs matters: the first fills the memory, the second uses it and the third has to
// ignore it.
void SyncTest::verifyReadsEveryFile()
{
    publish(threePackages());
    CollectionFixture::install(target, threePackages());
    ageFiles(target);

    QString problem;
    const SyncRun first = runSync(withServerAndTarget({"check", "--json"}));
    QVERIFY2(first.exitCode == 0, qPrintable(describe(first)));
    const SyncRun remembered = runSync(withServerAndTarget({"check", "--json"}));
    const QJsonObject rememberedSummary = eventNamed(jsonEvents(remembered, &problem), "summary");
    // The three packages hold four files. On the second run all four are taken from memory and
    // none is read; with --verify below the two figures change places.
    QCOMPARE(rememberedSummary.value("trustedFiles").toInt(), 4);
    QCOMPARE(rememberedSummary.value("hashedFiles").toInt(), 0);

    const SyncRun verified = runSync(withServerAndTarget({"check", "--json", "--verify"}));
    QVERIFY2(verified.exitCode == 0, qPrintable(describe(verified)));
    const QJsonObject verifiedSummary = eventNamed(jsonEvents(verified, &problem), "summary");
    QCOMPARE(verifiedSummary.value("trustedFiles").toInt(), 0);
    QCOMPARE(verifiedSummary.value("hashedFiles").toInt(), 4);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// The fault is a keyword that the test turns into an action. A new row needs its own branch there,
// otherwise it would run against a healthy server.
void SyncTest::unusableServerExitsWith3_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("report");

    QTest::newRow("server down") << "down" << "Connection refused";
    QTest::newRow("index missing") << "no index" << "Error : 404 - Not Found.";
    QTest::newRow("delete index missing") << "no delete index" << "Error : 404 - Not Found.";
    QTest::newRow("index cut off") << "cut" << "Cannot download";
    QTest::newRow("empty index") << "empty" << "Error: The index file has zero size!";
    QTest::newRow("comment before the header")
        << "comment first" << "Error: The index file has wrong format!";
}

void SyncTest::unusableServerExitsWith3()
{
    QFETCH(QString, fault);
    QFETCH(QString, report);

    publish(threePackages());
    QString serverBase = server.baseUrl();
    if (fault == "down") {
        // Starting a server and stopping it again yields an address whose port was just free, so
        // the connection is refused at once instead of running into a timeout.
        HttpTestServer gone;
        QVERIFY(gone.start());
        serverBase = gone.baseUrl();
        gone.stop();
    } else if (fault == "no index") {
        QVERIFY(QFile::remove(serverRoot + "/" + IndexName));
    } else if (fault == "no delete index") {
        QVERIFY(QFile::remove(serverRoot + "/" + DeleteIndexName));
    } else if (fault == "cut") {
        server.setResponse("/" + IndexName, HttpTestServer::Response::cutOff(20));
    } else if (fault == "empty") {
        QVERIFY(CollectionFixture::writeFile(serverRoot + "/" + IndexName, ""));
    } else if (fault == "comment first") {
        // The published index is kept whole behind the added line, so the position of the header
        // is the one thing wrong with it.
        const QByteArray index = CollectionFixture::readFile(serverRoot + "/" + IndexName);
        QVERIFY(CollectionFixture::writeFile(serverRoot + "/" + IndexName, "# made by hand\n" + index));
    }

    // Both commands must fail alike. An update needs --all here, because without a choice of
    // packages it would exit with 2 before reaching the server.
    for (const char *command : {"check", "update"}) {
        QStringList arguments{command, "--server", serverBase, "--target", target};
        if (QLatin1String(command) == QLatin1String("update"))
            arguments << "--all";
        const SyncRun run = runSync(arguments);
        QVERIFY2(run.exitCode == 3, qPrintable(describe(run)));
        QVERIFY2(run.err.contains(report.toUtf8()), qPrintable(describe(run)));
        QVERIFY(!hasControlCharacters(run.err));
    }
    // The target was empty at the start, so an empty snapshot shows that the failed update left no
    // partial files or folders.
    QVERIFY(CollectionFixture::snapshot(target).isEmpty());
}

// The window holds the lock for as long as it runs; a timer that fires meanwhile must leave the
// local index copies alone.
void SyncTest::localIndexCopiesInUseExitWith3()
{
    publish(threePackages());
    {
        // The lock is held by the test process itself, standing in for a running window, and is
        // released at the end of the inner scope.
        InstanceLock window;
        QVERIFY(window.tryLock());
        const SyncRun run = runSync(withServerAndTarget({"check"}));
        QVERIFY2(run.exitCode == 3, qPrintable(describe(run)));
        QVERIFY2(run.err.contains("working on the local index copies"), qPrintable(describe(run)));
        // The lock must be tried before the first request, so a run that cannot go on puts no load
        // on the server.
        QVERIFY(server.requests().isEmpty());
    }
    // The same command goes through once the lock is gone, which shows that the lock caused the
    // failure. The status is 10 because nothing is installed.
    const SyncRun run = runSync(withServerAndTarget({"check"}));
    QVERIFY2(run.exitCode == 10, qPrintable(describe(run)));
}

void SyncTest::defaultsComeFromTheWindowsSettings_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("active server") << "curServer";
    QTest::newRow("active server never derived") << "serverActive";
    QTest::newRow("server number") << "--server-number";
}

// Neither --server nor --target is given, so both must come from stored values. Each way puts the
// real server in one place, and in two of them a dead address waits where a wrong choice would
// lead.
void SyncTest::defaultsComeFromTheWindowsSettings()
{
    QFETCH(QString, way);

    publish(threePackages());
    CollectionFixture::install(target, threePackages());
    setStoredValue(SettingsKeys::FolderName, target);
    // The stored server alone: server 1, the built-in one, lies outside the machine.
    setStoredValue(SettingsKeys::UseOtherServers, false);
    // Loopback port 1, where no server is expected to answer: a run that picks this address fails
    // instead of reaching the published packages.
    const QString nowhere = QStringLiteral("http://127.0.0.1:1/");
    QStringList arguments{"check"};
    if (way == "curServer") {
        // The stored current address has to win over the numbered entry: ServerActive points at
        // server 2, which is the dead address.
        setStoredValue(SettingsKeys::ServerActive, 2);
        setStoredValue(SettingsKeys::Server2, nowhere);
        setStoredValue(SettingsKeys::CurServer, server.baseUrl());
    } else if (way == "serverActive") {
        // No current address is stored, so the number 4 has to be resolved through the address of
        // server 4.
        setStoredValue(SettingsKeys::ServerActive, 4);
        setStoredValue(SettingsKeys::Server4, server.baseUrl());
    } else {
        // The option has to beat the stored current address, which is the dead one here.
        setStoredValue(SettingsKeys::CurServer, nowhere);
        setStoredValue(SettingsKeys::Server3, server.baseUrl());
        arguments << "--server-number" << "3";
    }

    const SyncRun run = runSync(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    // Shows that the index really came from the local server, which the exit status alone would
    // not prove.
    QVERIFY(server.requestedPaths().contains("/" + IndexName));
    QVERIFY(run.out.contains("All 3 packages are up to date."));
}

void SyncTest::jsonLinesAreJsonEvents()
{
    publish(threePackages());
    // Leaves out the first package, so Package A is the one that is missing.
    CollectionFixture::install(target, threePackages().mid(1));

    const SyncRun run = runSync(withServerAndTarget({"check", "--json"}));
    QVERIFY2(run.exitCode == 10, qPrintable(describe(run)));
    QString problem;
    const QList<QJsonObject> events = jsonEvents(run, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // One start, one package and one summary event: Packages B and C are up to date and get none.
    // The positions checked below rely on this order.
    QCOMPARE(events.size(), 3);
    QCOMPARE(events.at(0).value("event").toString(), QStringLiteral("start"));
    QCOMPARE(events.at(0).value("target").toString(), target);
    QCOMPARE(events.at(1).value("name").toString(), QStringLiteral("Package A"));
    QCOMPARE(events.at(1).value("status").toString(), QStringLiteral("Not installed"));
    // The figure is in bytes, 1024 times 1024 or 1048576, not in the rounded megabytes of the text
    // output.
    QCOMPARE(events.at(1).value("bytesToDownload").toInt(), 1024 * KiB);
    QCOMPARE(events.at(2).value("notUpToDate").toInt(), 1);
    QCOMPARE(events.at(2).value("packages").toInt(), 3);

    // Problems are events too, so a script reads one stream.
    server.setResponse("/" + IndexName, HttpTestServer::Response::status(500, "Server Error"));
    const SyncRun failed = runSync(withServerAndTarget({"check", "--json"}));
    QVERIFY2(failed.exitCode == 3, qPrintable(describe(failed)));
    const QJsonObject error = eventNamed(jsonEvents(failed, &problem), "error");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(error.value("lines").toArray().contains(QJsonValue("Error : 500 - Server Error.")));
}

// Package names come from the server and are printed, so terminal control sequences inside them
// must lose their effect in text output but survive unchanged in JSON.
void SyncTest::namesFromTheServerCannotDriveTheTerminal()
{
    // The first sequence would set the terminal's title and ends with the bell character; the
    // second would clear the screen.
    const QString hostile = QStringLiteral("Evil\x1b]0;owned\x07\x1b[2J Name");
    const QByteArray content = "model";
    const QByteArray index = CollectionFixture::headerLine()
                             + CollectionFixture::packageLine(hostile, content.size())
                             + CollectionFixture::fileLine("evil/model.obj", content);
    QVERIFY(CollectionFixture::writeFile(serverRoot + "/" + IndexName, index));
    QVERIFY(CollectionFixture::writeFile(serverRoot + "/" + DeleteIndexName, ""));
    QVERIFY(CollectionFixture::writeFile(serverRoot + "/evil/model.obj", content));

    const SyncRun run = runSync(withServerAndTarget({"check"}));
    QVERIFY2(run.exitCode == 10, qPrintable(describe(run)));
    QVERIFY2(!hasControlCharacters(run.out + run.err), qPrintable(describe(run)));
    // Each control character becomes one question mark and the printable rest stays. The two marks
    // in a row stand for the bell and the escape that follows it.
    QVERIFY2(run.out.contains("Not installed: Evil?]0;owned??[2J Name"), qPrintable(describe(run)));

    // JSON escapes them instead, so the script gets the name as the server wrote it.
    const SyncRun json = runSync(withServerAndTarget({"check", "--json"}));
    QVERIFY(!hasControlCharacters(json.out));
    QString problem;
    QCOMPARE(eventNamed(jsonEvents(json, &problem), "package").value("name").toString(), hostile);
}

// Windows, FAT and exFAT cannot hold a name with ":", so the line is told once, by its path, and
// never fetched; the rest of the collection is updated as ever.
void SyncTest::unholdableNamesAreToldOnceAndNeverFetched()
{
    QList<Package> packages = threePackages();
    // Added to a package that also has ordinary files, so the test can see whether these still
    // arrive.
    packages[0].files.append(qMakePair(QStringLiteral("q:x.obj"), QByteArray("abc")));
    publish(packages);
    for (const char *dataFile : {"mtl.dat", "Doc8643.txt", "related.txt"})
        QVERIFY(CollectionFixture::writeFile(serverRoot + "/" + dataFile, "data"));

    const SyncRun run = runSync(withServerAndTarget({"update", "--all"}));
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    const QString refusal = "vireo-sync: Error: The index file lists <Package A/q:x.obj>, which is "
                            "passed over: the name \"q:x.obj\" contains \":\"";
    // Counted rather than searched for, since a second mention of the same line would also be an
    // error.
    QVERIFY2(QString::fromUtf8(run.err).count(refusal) == 1, qPrintable(describe(run)));
    QVERIFY(!server.requestedPaths().join('\n').contains("q:x.obj"));
    QVERIFY(!QFileInfo::exists(target + "/Package A/q:x.obj"));
    // The neighbouring file in the same package must arrive complete, so one refused line does not
    // hold back its package.
    QCOMPARE(CollectionFixture::snapshot(target).value("Package A/one.obj"), filled(1024 * KiB, 'a'));

    // After the update the passed-over file is still absent, yet check must exit with 0; otherwise
    // Package A would stay out of date however often it is updated.
    const SyncRun check = runSync(withServerAndTarget({"check", "--json"}));
    QVERIFY2(check.exitCode == 0, qPrintable(describe(check)));
    QString problem;
    const QJsonObject error = eventNamed(jsonEvents(check, &problem), "error");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Skips the 12 characters of "vireo-sync: ", a prefix of the text output that the JSON lines
    // do not carry.
    QVERIFY2(error.value("lines").toArray().at(0).toString().startsWith(refusal.mid(12)),
             qPrintable(describe(check)));
}

// Covers three ways an address can reach the output: plain text, JSON events and an error report.
void SyncTest::passwordsStayOutOfTheOutput()
{
    publish(threePackages());
    QString withPassword = server.baseUrl();
    withPassword.replace("http://", "http://reader:secret-word@");
    const QStringList check{"check", "--server", withPassword, "--target", target};

    const SyncRun plain = runSync(check);
    QVERIFY2(plain.exitCode == 10, qPrintable(describe(plain)));
    const SyncRun json = runSync(QStringList(check) << "--json");
    QVERIFY2(json.exitCode == 10, qPrintable(describe(json)));
    // Removing the index forces the error report, which names an address as well.
    QVERIFY(QFile::remove(serverRoot + "/" + IndexName));
    const SyncRun failed = runSync(check);
    QVERIFY2(failed.exitCode == 3, qPrintable(describe(failed)));
    for (const SyncRun &run : {plain, json, failed}) {
        // The user name must still be there. Without this check the test would also pass if no
        // address were printed at all, and would then prove nothing about the password.
        QVERIFY2(run.out.contains("reader@127.0.0.1") || run.err.contains("reader@127.0.0.1"),
                 qPrintable(describe(run)));
        QVERIFY2(!(run.out + run.err).contains("secret-word"), qPrintable(describe(run)));
    }
}

// The program must run where no display libraries are installed: nothing it loads, directly or
// through another library, may be Qt's Gui or Widgets.
void SyncTest::linksNeitherGuiNorWidgets()
{
    // Windows has no ldd; the program links there what the same build files give it here.
    if (QStandardPaths::findExecutable("ldd").isEmpty())
        QSKIP("ldd is not there to list the libraries");
    // Waits at most 30 seconds, and a start that fails ends up in the same check with the tool's
    // own report.
    QProcess ldd;
    ldd.start("ldd", {VIREO_SYNC_EXECUTABLE});
    QVERIFY2(ldd.waitForFinished(30000), qPrintable(ToolReport::of(ldd)));
    QVERIFY2(ldd.exitStatus() == QProcess::NormalExit && ldd.exitCode() == 0, qPrintable(ToolReport::of(ldd)));
    const QByteArray libraries = ldd.readAllStandardOutput();
    // Proof that the list is the real one: the program does load Qt Core and Network.
    QVERIFY2(libraries.contains("Core.so"), libraries.constData());
    QVERIFY2(libraries.contains("Network.so"), libraries.constData());
    // The names are matched without Qt's major version, so they hold for whichever one is linked.
    // ldd also lists indirect dependencies, so a display library pulled in by another one is found
    // too.
    for (const char *forbidden : {"Gui.so", "Widgets.so", "libGL", "libX11", "libxcb"})
        QVERIFY2(!libraries.contains(forbidden), qPrintable(QString("%1 in\n%2").arg(forbidden, libraries)));
}

void SyncTest::manualPageHasNoWarnings()
{
    if (QStandardPaths::findExecutable("man").isEmpty())
        QSKIP("man is not installed");
    QProcess man;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With cat as the pager man writes straight through instead of waiting for a key, and the
    // fixed width keeps line-breaking warnings from depending on the terminal.
    environment.insert("MANPAGER", "cat");
    environment.insert("MANWIDTH", "80");
    man.setProcessEnvironment(environment);
    // The -l option formats the given file itself, so an installed page of the same name cannot be
    // tested by mistake.
    man.start("man", {"--warnings", "-l", VIREO_SYNC_MANPAGE});
    QVERIFY2(man.waitForFinished(30000), qPrintable(ToolReport::of(man)));
    QVERIFY2(man.exitStatus() == QProcess::NormalExit && man.exitCode() == 0, qPrintable(ToolReport::of(man)));
    // Formatting warnings go to standard error, so that stream is checked as well as the exit
    // status. The section names below show that a real page was formatted, since an empty one
    // would give no warnings either.
    const QByteArray warnings = man.readAllStandardError();
    const QByteArray page = man.readAllStandardOutput();
    QVERIFY2(warnings.isEmpty(), warnings.constData());
    for (const char *section : {"SYNOPSIS", "EXIT STATUS", "JSON EVENTS"})
        QVERIFY2(page.contains(section), section);
}

// The moc include has to follow the class, because a Q_OBJECT class declared in a source file gets
// its meta-object code from there.
VIREO_TEST_MAIN(SyncTest)
#include "tst_sync.moc"
