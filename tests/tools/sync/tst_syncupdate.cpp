/*
 * Runs the sync tool's update command as a separate process against a local test server and
 * compares the files on disk, the output and the server's request log with what is expected. A
 * test publishes packages, puts the target into some earlier state, makes the server misbehave
 * where needed and then starts the tool. Runs that go to their end use runSync(); tests that stop
 * a run or overlap two of them hold a QProcess of their own and wait until enough has been
 * transferred before they act. Many of the checked totals include the plugin's data files beside
 * the package files.
 */
#include "collectionfixture.h"
#include "httptestserver.h"
#include "settingskeys.h"
#include "syncfixture.h"
#include "testprofile.h"
#include "toolreport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <memory>

#include <csignal>

#ifndef VIREO_SYNC_EXECUTABLE
#error "VIREO_SYNC_EXECUTABLE is set by tools/sync/CMakeLists.txt"
#endif

using CollectionFixture::IndexName;
using CollectionFixture::Package;

// Lets a Response be a column of a data table, as in failedFilesKeepTheirPreviousVersion_data().
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(HttpTestServer::Response)

namespace {

// These go into the folder above the target and belong to no package, yet they count as updated
// files: with the four files of threePackages() a full update reports 7.
const QStringList PluginDataFiles{"mtl.dat", "Doc8643.txt", "related.txt"};

// The name in the content keeps the three files apart, and the edition tells old from new:
// "mtl.dat of the plugin, new".
QByteArray pluginContent(const QString &name, const QByteArray &edition)
{
    return name.toUtf8() + " of the plugin, " + edition + "\n";
}

// Every file the packages put below the target, by relative path.
QMap<QString, QByteArray> treeOf(const QList<Package> &packages)
{
    // The package name is the first folder of the path: body/b.obj of Package B becomes "Package
    // B/body/b.obj". A path given twice keeps the later content.
    QMap<QString, QByteArray> tree;
    for (const Package &package : packages)
        for (const auto &file : package.files)
            tree.insert(package.name + "/" + file.first, file.second);
    return tree;
}

// A body that announces its whole length and breaks off early, every time it is asked for; the
// Retry-After of 0 lets the retries follow at once.
HttpTestServer::Response cutEveryTime(qint64 bytes)
{
    HttpTestServer::Response response = HttpTestServer::Response::cutOff(bytes);
    response.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("0")));
    return response;
}

// A body that arrives whole but is not the published one. Here too the Retry-After of 0 spares the
// test the wait between attempts.
HttpTestServer::Response otherContent(const QByteArray &content)
{
    HttpTestServer::Response response = HttpTestServer::Response::body(content);
    response.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("0")));
    return response;
}

} // namespace

// Exit codes the tests rely on: 0 for success, 1 when a file failed, 2 for a wrong command line or
// a missing home folder, 3 when another update holds the target, 10 for a check that found
// something to update, and 130 or 143 after a stop signal.
class SyncUpdateTest : public QObject, protected SyncFixture
{
    Q_OBJECT

public:
    SyncUpdateTest() : SyncFixture(QStringLiteral(VIREO_SYNC_EXECUTABLE)) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void updatesTheNamedPackages();
    void allMakesTheTreeThePublishedOne();
    void failedFilesKeepTheirPreviousVersion_data();
    void failedFilesKeepTheirPreviousVersion();
    void pluginDataFilesKeepABackupUntilPlaced_data();
    void pluginDataFilesKeepABackupUntilPlaced();
    void stoppedUpdateLeavesNoHalfWrittenFile();
    void pathsLeavingTheTargetAreRefused();
    void unknownPackageIsAWrongCommandLine();
    void jsonLinesAreJsonEvents();
    void plainOutputHasNoControlCharacters();
    void terminalShowsOneLiveProgressLine();
    void secondUpdateOfOneTargetIsRefused();
    void stopSignalCancelsAsCancelDoes_data();
    void stopSignalCancelsAsCancelDoes();
    void withoutAHomeFolder_data();
    void withoutAHomeFolder();
    void plainLinesShowNoFormatCharacters_data();
    void plainLinesShowNoFormatCharacters();

private:
    // Publishes the plugin's data files as well, which every update refreshes.
    void publish(const QList<Package> &packages, const QByteArray &deleteIndex = QByteArray());
    QString pluginFolder() const { return QFileInfo(target).path(); }
};

void SyncUpdateTest::initTestCase()
{
    QVERIFY(server.start());
}

void SyncUpdateTest::init()
{
    renewWork();
}

void SyncUpdateTest::cleanup()
{
    work.reset();
}

// Hides the base class's function of this name and calls it first. A QVERIFY that fails in the
// loop returns from here only: the test is marked as failed, but its caller goes on.
void SyncUpdateTest::publish(const QList<Package> &packages, const QByteArray &deleteIndex)
{
    SyncFixture::publish(packages, deleteIndex);
    for (const QString &name : PluginDataFiles)
        QVERIFY(CollectionFixture::writeFile(serverRoot + "/" + name, pluginContent(name, "new")));
}

void SyncUpdateTest::updatesTheNamedPackages()
{
    publish(threePackages());
    // mid(2) is Package C alone, so A and B are missing from the target.
    CollectionFixture::install(target, threePackages().mid(2));

    // A is not named, B is named and missing, C is named and up to date already.
    const SyncRun run = runSync(withServerAndTarget(
        {"update", "--package", "Package B", "--package", "Package C", "--jobs", "2"}));
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    // mid(1) is B and C: Package A was not named and must not appear, although the server has it.
    QCOMPARE(CollectionFixture::snapshot(target), treeOf(threePackages().mid(1)));
    for (const QString &name : PluginDataFiles) {
        QCOMPARE(CollectionFixture::readFile(pluginFolder() + "/" + name), pluginContent(name, "new"));
        QVERIFY(!QFile::exists(pluginFolder() + "/" + name + ".backup"));
    }
    const QStringList requested = server.requestedPaths();
    QVERIFY(requested.contains("/Package B/body/b.obj"));
    for (const QString &path : requested)
        QVERIFY2(!path.startsWith("/Package A/") && !path.startsWith("/Package C/"), qPrintable(path));
    // The one file of Package B and the three plugin data files; the files of C needed no update
    // and are not counted.
    QVERIFY2(run.outLines().constLast() == "Updated 4 files.", qPrintable(describe(run)));
    QVERIFY2(run.err.isEmpty(), qPrintable(describe(run)));
}

void SyncUpdateTest::allMakesTheTreeThePublishedOne()
{
    // One entry names a whole folder, the other a single file. Old Package holds two files when
    // the update starts, which with old.obj makes the 3 removed files reported below.
    publish(threePackages(), "1%Old Package%\n2%Package C/old.obj%\n");
    CollectionFixture::install(target, threePackages());
    // From here on Package A is outdated, B is missing and C is complete. That leaves one file of
    // A, one of B and three plugin data files to fetch, the 5 reported below.
    QVERIFY(CollectionFixture::writeFile(target + "/Package A/one.obj", "an older edition"));
    QVERIFY(QDir(target + "/Package B").removeRecursively());
    QVERIFY(CollectionFixture::writeFile(target + "/Old Package/model.obj", "gone from the server"));
    QVERIFY(CollectionFixture::writeFile(target + "/Old Package/textures/t.png", "gone as well"));
    QVERIFY(CollectionFixture::writeFile(target + "/Package C/old.obj", "renamed since"));
    ageFiles(target);

    const SyncRun run = runSync(withServerAndTarget({"update", "--all", "--limit-rate", "100000"}));
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QCOMPARE(CollectionFixture::snapshot(target), treeOf(threePackages()));
    QVERIFY(!QFileInfo::exists(target + "/Old Package"));
    const QStringList out = run.outLines();
    QVERIFY2(out.contains("Removed 3 files that the server no longer lists."), qPrintable(describe(run)));
    QVERIFY2(out.constLast() == "Updated 5 files.", qPrintable(describe(run)));
    // Package C was up to date: none of its files was asked for.
    QVERIFY(!server.requestedPaths().contains("/Package C/c1.obj"));

    // Nothing needs reading again: the update remembered what it placed, the first check the rest.
    const SyncRun check = runSync(withServerAndTarget({"check", "--json"}));
    QVERIFY2(check.exitCode == 0, qPrintable(describe(check)));
    QString problem;
    const QJsonObject summary = eventNamed(jsonEvents(check, &problem), "summary");
    // None was read for its checksum; the 4 trusted ones are the one file each of A and B and the
    // two of C.
    QCOMPARE(summary.value("hashedFiles").toInt(), 0);
    QCOMPARE(summary.value("trustedFiles").toInt(), 4);
}

void SyncUpdateTest::failedFilesKeepTheirPreviousVersion_data()
{
    QTest::addColumn<HttpTestServer::Response>("answer");
    QTest::addColumn<QString>("report");

    QTest::newRow("404") << HttpTestServer::Response::status(404, "Not Found")
                         << "Error : 404 - Not Found.";
    // The server breaks off after 100 KiB, which is 102400 bytes, of the 1024 KiB or 1048576 bytes
    // it announced; the message has to name both numbers.
    QTest::newRow("body cut off every time")
        << cutEveryTime(100 * KiB) << "Error : 200 - OK: Connection closed after 102400 of 1048576 bytes.";
    // As long as the published file, so its length gives nothing away and only the checksum can
    // reject it.
    QTest::newRow("body with another checksum")
        << otherContent(filled(1024 * KiB, 'z')) << "checksum";
}

void SyncUpdateTest::failedFilesKeepTheirPreviousVersion()
{
    QFETCH(HttpTestServer::Response, answer);
    QFETCH(QString, report);

    publish(threePackages());
    QVERIFY(CollectionFixture::writeFile(target + "/Package A/one.obj", "the previous edition"));
    server.setResponse("/Package A/one.obj", answer);

    const SyncRun run = runSync(withServerAndTarget({"update", "--all"}));
    QVERIFY2(run.exitCode == 1, qPrintable(describe(run)));
    QCOMPARE(CollectionFixture::readFile(target + "/Package A/one.obj"), QByteArray("the previous edition"));
    // One failure does not stop the rest: the tree is the published one except for this file,
    // which keeps its old content.
    QMap<QString, QByteArray> expected = treeOf(threePackages());
    expected.insert("Package A/one.obj", "the previous edition");
    QCOMPARE(CollectionFixture::snapshot(target), expected);

    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.startsWith("Failed: Package A/one.obj: "), qPrintable(describe(run)));
    QVERIFY2(err.contains(report), qPrintable(describe(run)));
    // The file's line, then its package's.
    QCOMPARE(err.count('\n'), 2);
    QCOMPARE(err.split('\n').at(1), QStringLiteral("Package A was not updated: 1 of 1 files failed"));
    // Four package files and three plugin data files are 7; less the failed one, 6 remain.
    QVERIFY2(run.outLines().constLast() == "Updated 6 files; 1 file NOT updated.",
             qPrintable(describe(run)));

    // The failed file must not be remembered as done: the next check still finds Package A out of
    // date, with its full 1024 KiB to download.
    const SyncRun check = runSync(withServerAndTarget({"check"}));
    QVERIFY2(check.exitCode == 10, qPrintable(describe(check)));
    QVERIFY(check.outLines().contains("Out-of-date: Package A (1.00 MB to download)"));
}

void SyncUpdateTest::pluginDataFilesKeepABackupUntilPlaced_data()
{
    QTest::addColumn<bool>("served");
    QTest::newRow("placed") << true;
    QTest::newRow("download failed") << false;
}

void SyncUpdateTest::pluginDataFilesKeepABackupUntilPlaced()
{
    QFETCH(bool, served);

    publish(threePackages());
    CollectionFixture::install(target, threePackages());
    const QString mtl = pluginFolder() + "/mtl.dat";
    // Only mtl.dat is given an old edition here. related.txt is not written, so when it stays as
    // it was it is still absent, and the comparison below expects empty content.
    QVERIFY(CollectionFixture::writeFile(mtl, pluginContent("mtl.dat", "old")));
    // Taken away after publishing, so that the request for it is answered with 404.
    if (!served)
        QVERIFY(QFile::remove(serverRoot + "/mtl.dat"));

    const SyncRun run = runSync(withServerAndTarget({"update", "--all"}));
    QVERIFY2(run.exitCode == (served ? 0 : 1), qPrintable(describe(run)));
    QCOMPARE(CollectionFixture::readFile(mtl), pluginContent("mtl.dat", served ? "new" : "old"));
    // The backup goes once the new file is in place; after a failed download it is still there,
    // beside the old content.
    QCOMPARE(QFile::exists(mtl + ".backup"), !served);
    // The plugin data files switch together: with one missing, the others stay as they were.
    QCOMPARE(CollectionFixture::readFile(pluginFolder() + "/related.txt"),
             served ? pluginContent("related.txt", "new") : QByteArray());
    if (!served)
        QVERIFY2(run.err.startsWith("Failed: mtl.dat: Error : 404 - Not Found."), qPrintable(describe(run)));
}

// A timer's stop or Ctrl-C may end the program in the middle of a body: the file keeps its previous
// version, and what arrived waits outside the package paths.
void SyncUpdateTest::stoppedUpdateLeavesNoHalfWrittenFile()
{
    publish(threePackages().mid(0, 1));
    QVERIFY(CollectionFixture::writeFile(target + "/Package A/one.obj", "the previous edition"));
    const QString partialFolder = target + "/.vireo-partial";

    QProcess sync;
    // The rate limit stretches the download, so that there is time to stop it in the middle of the
    // body.
    sync.start(VIREO_SYNC_EXECUTABLE,
               withServerAndTarget({"update", "--all", "--limit-rate", "64", "--quiet"}));
    QVERIFY2(sync.waitForStarted(), qPrintable(ToolReport::of(sync)));
    // Waits for a file of more than 64 KiB in the partial folder. The stop then falls into the
    // transfer of the 1024 KiB file and not before its start.
    const auto somethingArrived = [&] {
        const QMap<QString, QByteArray> partial = CollectionFixture::snapshot(partialFolder);
        for (const QByteArray &content : partial)
            if (content.size() > 64 * KiB)
                return true;
        return false;
    };
    QVERIFY2(QTest::qWaitFor(somethingArrived, 20000), qPrintable(ToolReport::of(sync)));
    // terminate() sends SIGTERM on Unix. This test asks only that the program ends within 10
    // seconds; its exit code is the subject of stopSignalCancelsAsCancelDoes().
    sync.terminate();
    QVERIFY2(QTest::qWaitFor([&] { return sync.state() == QProcess::NotRunning; }, 10000),
             qPrintable(ToolReport::of(sync)));

    QCOMPARE(CollectionFixture::readFile(target + "/Package A/one.obj"), QByteArray("the previous edition"));
    QMap<QString, QByteArray> tree = CollectionFixture::snapshot(target);
    // The partial folder may hold what arrived, so its entries are left out of the comparison.
    // erase() already returns the entry after the removed one; a further step would skip an entry.
    for (auto it = tree.begin(); it != tree.end();)
        it = it.key().startsWith(".vireo-partial/") ? tree.erase(it) : std::next(it);
    QCOMPARE(tree, (QMap<QString, QByteArray>{{"Package A/one.obj", "the previous edition"}}));
}

void SyncUpdateTest::pathsLeavingTheTargetAreRefused()
{
    publish(threePackages());
    const QByteArray content = "model";
    // Replaces the published index with one whose first path climbs out of the target. The package
    // line gives the sum of its two files of 5 bytes each, which is 10.
    const QByteArray index = CollectionFixture::headerLine()
                             + CollectionFixture::packageLine("Evil", 2 * content.size())
                             + CollectionFixture::fileLine("../escaped.obj", content)
                             + CollectionFixture::fileLine("Evil/kept.obj", content);
    QVERIFY(CollectionFixture::writeFile(serverRoot + "/" + IndexName, index));
    QVERIFY(CollectionFixture::writeFile(serverRoot + "/Evil/kept.obj", content));

    const SyncRun run = runSync(withServerAndTarget({"update", "--all"}));
    QVERIFY2(run.exitCode == 1, qPrintable(describe(run)));
    // From the target, "../" leads to the plugin's folder, so this is where the file would have
    // landed.
    QVERIFY(!QFileInfo::exists(pluginFolder() + "/escaped.obj"));
    // The refusal concerns the one path: the other file of the same package is placed as usual.
    QCOMPARE(CollectionFixture::snapshot(target), (QMap<QString, QByteArray>{{"Evil/kept.obj", content}}));
    QVERIFY2(run.err.startsWith("Warning: The index names <../escaped.obj>, which is neither checked nor downloaded: "),
             qPrintable(describe(run)));
    QVERIFY2(run.err.contains("\nFailed: ../escaped.obj: Error: Cannot write file: <"), qPrintable(describe(run)));
    QVERIFY(run.err.contains("The path lies outside the target folder."));
    // The path is refused before a request is made, not after the download.
    for (const QString &path : server.requestedPaths())
        QVERIFY2(!path.contains("escaped"), qPrintable(path));
}

void SyncUpdateTest::unknownPackageIsAWrongCommandLine()
{
    publish(threePackages());

    const SyncRun run = runSync(withServerAndTarget(
        {"update", "--package", "Package B", "--package", "Package Z"}));
    QVERIFY2(run.exitCode == 2, qPrintable(describe(run)));
    QVERIFY2(run.err.contains("no package \"Package Z\" in the index"), qPrintable(describe(run)));
    QVERIFY(CollectionFixture::snapshot(target).isEmpty());
    // Package B exists, yet nothing of it is fetched either: one wrong name ends the run before
    // the first package file, after these two requests.
    QCOMPARE(server.requestedPaths().size(), 2);
}

void SyncUpdateTest::jsonLinesAreJsonEvents()
{
    publish(threePackages());
    server.setResponse("/Package B/body/b.obj", HttpTestServer::Response::status(410, "Gone"));

    const SyncRun run = runSync(withServerAndTarget({"update", "--all", "--json"}));
    QVERIFY2(run.exitCode == 1, qPrintable(describe(run)));
    // With --json a failure is an event among the others, so nothing goes to standard error.
    QVERIFY2(run.err.isEmpty(), qPrintable(describe(run)));
    QString problem;
    const QList<QJsonObject> events = jsonEvents(run, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    const QJsonObject update = eventNamed(events, "update");
    // Four package files and the three plugin data files. The failing one is included, as this
    // event tells what the update sets out to do.
    QCOMPARE(update.value("files").toInt(), 7);
    // The plugin's data files have no listed size.
    QCOMPARE(qint64(update.value("bytes").toDouble()), qint64(2048 * KiB));
    const QJsonObject failed = eventNamed(events, "failed");
    QCOMPARE(failed.value("path").toString(), QStringLiteral("Package B/body/b.obj"));
    QVERIFY(failed.value("reasons").toArray().contains(QJsonValue("Error : 410 - Gone.")));
    const QJsonObject progress = eventNamed(events, "progress");
    QVERIFY(!progress.isEmpty());
    // The last event and not just any of that name: nothing may follow the summary.
    const QJsonObject summary = events.constLast();
    QCOMPARE(summary.value("event").toString(), QStringLiteral("summary"));
    QCOMPARE(summary.value("updatedFiles").toInt(), 6);
    QCOMPARE(summary.value("failedFiles").toInt(), 1);
}

void SyncUpdateTest::plainOutputHasNoControlCharacters()
{
    publish(threePackages());
    // One failing file makes sure that the error stream has lines to look at; a successful update
    // leaves it empty.
    server.setResponse("/Package C/c1.obj", HttpTestServer::Response::status(404, "Not Found"));

    const SyncRun run = runSync(withServerAndTarget({"update", "--all"}));
    QVERIFY2(run.exitCode == 1, qPrintable(describe(run)));
    QVERIFY2(!hasControlCharacters(run.out), run.out.constData());
    QVERIFY2(!hasControlCharacters(run.err), run.err.constData());
}

// On a terminal the progress line is redrawn in place: a carriage return, the figures, and the
// rest of the line erased; the result lines still arrive whole.
void SyncUpdateTest::terminalShowsOneLiveProgressLine()
{
    // script runs a command on a pseudo-terminal. The tool has to believe that it writes to a
    // terminal, which a plain pipe would not achieve.
    const QString script = QStandardPaths::findExecutable("script");
    if (script.isEmpty())
        QSKIP("script (util-linux) is not installed");
    publish(threePackages());

    QStringList quoted{QStringLiteral(VIREO_SYNC_EXECUTABLE)};
    // script passes the command to a shell as one string, so each argument is put in single
    // quotes. A quote inside an argument closes the string, adds an escaped quote and opens it
    // again: it's becomes 'it'\''s'.
    for (const QString &argument : withServerAndTarget({"update", "--all"}))
        quoted << "'" + QString(argument).replace("'", "'\\''") + "'";
    // Quiet, flush at once, pass the exit status on, no log file.
    const SyncRun run = SyncRun::of(script, {"-qfec", quoted.join(' '), "/dev/null"});
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QVERIFY2(run.out.contains("\r"), run.out.constData());
    QVERIFY2(run.out.contains("\033[K"), run.out.constData());
    // The final state of the line: the packages' 2048 KiB appear as 2.0 MB, and the plugin data
    // files count among the 7 files although they add nothing to the size.
    QVERIFY2(run.out.contains("100% — 2.0 of 2.0 MB, "), run.out.constData());
    QVERIFY2(run.out.contains(", 7 of 7 files\033[K"), run.out.constData());
    // The terminal turns the line feed into a carriage return and a line feed, hence the \r.
    QVERIFY2(run.out.contains("Updated 7 files.\r\n"), run.out.constData());
}

// Two users sharing one simulator, or a run under sudo beside the user's own: both update the same
// folder from homes of their own, so only the target can tell them apart. The second is refused,
// and no package path ever holds anything but its old file, nothing, or the exact new one.
void SyncUpdateTest::secondUpdateOfOneTargetIsRefused()
{
    QList<Package> packages;
    QList<Package> installed;
    for (const char *name : {"Package A", "Package B", "Package C", "Package D"}) {
        // name[8] is the letter of the package, so Package A is filled with 'A' and Package B with
        // 'B'. Content that ended up under another package's path would be noticed.
        packages.append({name, {{"model.obj", filled(128 * KiB, name[8])}}});
        installed.append({name, {{"model.obj", QByteArray("the previous edition of ") + name}}});
    }
    publish(packages);
    CollectionFixture::install(target, installed);
    const QMap<QString, QByteArray> before = treeOf(installed);
    const QMap<QString, QByteArray> after = treeOf(packages);
    QStringList damaged;
    // Declared after the maps and the list that its slot uses by reference, so it is destroyed
    // before them when a failing check returns early.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            QFile file(target + "/" + it.key());
            // A file that cannot be opened counts as absent, which is allowed while it is being
            // replaced.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray content = file.readAll();
            // Only the complete old or the complete new content passes; a body written halfway
            // would be noted with its size.
            if (content != it.value() && content != before.value(it.key()))
                damaged << QStringLiteral("%1 (%2 bytes)").arg(it.key()).arg(content.size());
        }
    });
    // Looks at the four files every 5 milliseconds while this process handles events, as it does
    // in qWaitFor(). What it finds is judged at the end, after stop().
    watch.start(5);

    QProcess first;
    first.setProcessEnvironment(userWithHome("first"));
    // One job at a limited rate keeps the first update busy with its 512 KiB while the second one
    // is started and refused.
    first.start(VIREO_SYNC_EXECUTABLE, withServerAndTarget({"update", "--all", "--jobs", "1", "--limit-rate", "128"}));
    QVERIFY(first.waitForStarted());
    // Once more than 16 KiB of bodies have gone out, the first update is certainly under way when
    // the second begins.
    QVERIFY(QTest::qWaitFor([&] { return server.bodyBytesSent() > 16 * KiB; }, 20000));

    const SyncRun second = runSync(withServerAndTarget({"update", "--all"}), userWithHome("second"));
    QVERIFY2(second.exitCode == 3, qPrintable(describe(second)));
    QCOMPARE(QString::fromUtf8(second.err), QStringLiteral("vireo-sync: Another update of %1 is running.\n").arg(target));
    // The first has to be still running: the refusal did not disturb it, and it was not over when
    // the second asked.
    QCOMPARE(first.state(), QProcess::Running);

    QVERIFY(QTest::qWaitFor([&] { return first.state() == QProcess::NotRunning; }, 60000));
    watch.stop();
    QVERIFY2(first.exitStatus() == QProcess::NormalExit && first.exitCode() == 0, first.readAllStandardError().constData());
    QVERIFY2(damaged.isEmpty(), qPrintable(damaged.join(", ")));
    // The snapshot would also show files in the partial folder, so this asks for two things: the
    // new packages are complete, and no lock or partial body is left.
    QCOMPARE(CollectionFixture::snapshot(target), after);
}

void SyncUpdateTest::stopSignalCancelsAsCancelDoes_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("exitCode");
    // The shell's custom of 128 plus the signal number: 128 + 2 for SIGINT and 128 + 15 for
    // SIGTERM.
    QTest::newRow("SIGINT (Ctrl-C)") << int(SIGINT) << 130;
    QTest::newRow("SIGTERM (a timer's stop)") << int(SIGTERM) << 143;
}

// As "Cancel" in the window: the file keeps its previous version, what arrived of it is kept for
// the next run, the delete index waits, the lock goes, and a line says what happened.
void SyncUpdateTest::stopSignalCancelsAsCancelDoes()
{
    QFETCH(int, signalNumber);
    QFETCH(int, exitCode);
    const QList<Package> packages{{"Package A", {{"large.obj", filled(2048 * KiB, 'L')}}}};
    publish(packages, "1%Package A/old.obj%\n");
    // Lets the server send the rest of a body on request, which the second run needs to continue
    // the download.
    server.setRangeRequests(true);
    QVERIFY(CollectionFixture::writeFile(target + "/Package A/large.obj", "the previous edition"));
    QVERIFY(CollectionFixture::writeFile(target + "/Package A/old.obj", "listed for removal"));
    const QString partialFolder = target + "/.vireo-partial";
    // Size of the largest file in the partial folder, 0 if there is none. With the largest instead
    // of the sum, small files beside the body, such as the lock, add nothing.
    const auto partialBytes = [&] {
        qint64 bytes = 0;
        for (const QByteArray &content : CollectionFixture::snapshot(partialFolder))
            bytes = qMax<qint64>(bytes, content.size());
        return bytes;
    };

    QProcess sync;
    sync.start(VIREO_SYNC_EXECUTABLE, withServerAndTarget({"update", "--all", "--limit-rate", "512"}));
    QVERIFY(sync.waitForStarted());
    // Past the size from which a body is continued rather than fetched again.
    QVERIFY(QTest::qWaitFor([&] { return partialBytes() > 1100 * KiB; }, 30000));
    // kill() because the signal comes from the data row: QProcess::terminate() can send SIGTERM
    // but not SIGINT.
    QCOMPARE(::kill(pid_t(sync.processId()), signalNumber), 0);
    QVERIFY(QTest::qWaitFor([&] { return sync.state() == QProcess::NotRunning; }, 10000));

    const QByteArray out = sync.readAllStandardOutput();
    // A process that the signal itself had ended would show up as a crash. A normal exit means
    // that the program caught the signal and finished in its own way.
    QVERIFY2(sync.exitStatus() == QProcess::NormalExit, out.constData());
    QCOMPARE(sync.exitCode(), exitCode);
    QVERIFY2(out.endsWith("Cancelled; what is not done is left for the next run.\n"), out.constData());
    QCOMPARE(CollectionFixture::readFile(target + "/Package A/large.obj"), QByteArray("the previous edition"));
    QCOMPARE(CollectionFixture::readFile(target + "/Package A/old.obj"), QByteArray("listed for removal"));
    QVERIFY(partialBytes() > 1024 * KiB);
    QVERIFY(!QFileInfo::exists(partialFolder + "/lock"));

    // Forgets the requests of the stopped run, so that a Range header found below can only come
    // from the second one.
    server.clearRequests();
    const SyncRun next = runSync(withServerAndTarget({"update", "--all"}));
    QVERIFY2(next.exitCode == 0, qPrintable(describe(next)));
    // The second run has caught up on everything: large.obj is new, old.obj is removed as listed,
    // and the partial folder holds no file.
    QCOMPARE(CollectionFixture::snapshot(target), treeOf(packages));
    bool continued = false;
    for (const HttpTestServer::Request &request : server.requests())
        continued = continued || (request.path == "/Package A/large.obj" && !request.header("Range").isEmpty());
    QVERIFY(continued);
}

void SyncUpdateTest::withoutAHomeFolder_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<bool>("xdgFolders");
    // A null string leaves HOME unset, while the empty one of the next row sets it to nothing; the
    // test tells them apart with isNull().
    QTest::newRow("no HOME, no XDG folders") << QString() << false;
    QTest::newRow("empty HOME, no XDG folders") << "" << false;
    QTest::newRow("no HOME, the XDG folders stand in") << QString() << true;
}

// Some cron set-ups and "env -i" give no HOME; Qt then takes the root folder, where a run as root
// made ".config" and ".cache" of its own.
void SyncUpdateTest::withoutAHomeFolder()
{
    QFETCH(QString, home);
    QFETCH(bool, xdgFolders);
    publish(threePackages().mid(0, 1));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The environment of the test itself may have these set, so they are taken out first and then
    // given back as the row says.
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        environment.remove(name);
    if (!home.isNull())
        environment.insert("HOME", home);
    const QString config = work->filePath("xdg/config");
    if (xdgFolders) {
        environment.insert("XDG_CONFIG_HOME", config);
        environment.insert("XDG_CACHE_HOME", work->filePath("xdg/cache"));
    }
    // Should the run use the root folder after all, what it made there goes again.
    QStringList madeInRoot;
    // Lists the outermost folder that does not exist yet, so that only what the run made can be
    // removed. If /.config is already there, just /.config/Vireo-Updater is listed, and if that
    // exists too, nothing of /.config is.
    for (const QString &folder : {QStringLiteral("/.config"), QStringLiteral("/.cache")}) {
        if (!QFileInfo::exists(folder))
            madeInRoot << folder;
        else if (!QFileInfo::exists(folder + "/Vireo-Updater"))
            madeInRoot << folder + "/Vireo-Updater";
    }
    // A scope guard, because a failing QVERIFY returns from the function at once and the folders
    // have to go in that case too.
    const auto removeFromRoot = qScopeGuard([&] {
        for (const QString &folder : madeInRoot)
            QDir(folder).removeRecursively();
    });

    const SyncRun run = runSync(withServerAndTarget({"update", "--all"}), environment);

    for (const QString &folder : madeInRoot)
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
    if (xdgFolders) {
        QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
        QCOMPARE(CollectionFixture::snapshot(target), treeOf(threePackages().mid(0, 1)));
        // Shows that the folder named by XDG_CONFIG_HOME was really used: the index is kept below
        // it.
        QVERIFY(QFileInfo::exists(config + "/Vireo-Updater/" + IndexName));
    } else {
        QVERIFY2(run.exitCode == 2, qPrintable(describe(run)));
        QCOMPARE(QString::fromUtf8(run.err),
                 "vireo-sync: There is no home folder: HOME is not set, nor are both XDG_CONFIG_HOME and "
                 "XDG_CACHE_HOME.\n");
        // With no place for its own files the run ends before the first request, and the target
        // stays empty.
        QVERIFY(server.requests().isEmpty());
        QVERIFY(CollectionFixture::snapshot(target).isEmpty());
    }
}

void SyncUpdateTest::plainLinesShowNoFormatCharacters_data()
{
    QTest::addColumn<QString>("character");
    QTest::newRow("right-to-left override U+202E") << QString(QChar(0x202e));
    QTest::newRow("right-to-left isolate U+2067") << QString(QChar(0x2067));
    QTest::newRow("line separator U+2028") << QString(QChar(0x2028));
    QTest::newRow("paragraph separator U+2029") << QString(QChar(0x2029));
    QTest::newRow("zero width space U+200B") << QString(QChar(0x200b));
    // This one lies above U+FFFF and takes two UTF-16 units, so it cannot be made from a single
    // QChar. The expected lines still have one question mark for it, not two.
    QTest::newRow("tag character U+E0041") << QString::fromUcs4(U"\U000E0041", 1);
}

// A name that reads backwards ("model\u202Ejbo.exe" shows as "modelexe.obj") or breaks its line
// in a log would make the report say other than what happened.
void SyncUpdateTest::plainLinesShowNoFormatCharacters()
{
    QFETCH(QString, character);
    // The character stands in the package's name and again in the file's name, since check reports
    // the package and a failed download reports the path.
    const QString name = "Evil" + character + "Name";
    const QString path = name + "/model" + character + "jbo.exe";
    const QByteArray content = "model";
    const QByteArray index = CollectionFixture::headerLine() + CollectionFixture::packageLine(name, content.size())
                             + CollectionFixture::fileLine(path, content);
    // Publishes no packages, just what goes with every publication; the index is then replaced by
    // the one built above.
    publish({});
    QVERIFY(CollectionFixture::writeFile(serverRoot + "/" + IndexName, index));
    // The download has to fail, so that the update names the path in an error line.
    server.setResponse("/" + path, HttpTestServer::Response::status(404, "Not Found"));

    const SyncRun check = runSync(withServerAndTarget({"check"}));
    QVERIFY2(check.exitCode == 10, qPrintable(describe(check)));
    const SyncRun update = runSync(withServerAndTarget({"update", "--all"}));
    QVERIFY2(update.exitCode == 1, qPrintable(describe(update)));

    // Both output streams of both runs are searched together, so the character may not turn up in
    // any line of them.
    const QString shown = QString::fromUtf8(check.out + check.err + update.out + update.err);
    QVERIFY2(!shown.contains(character), qPrintable(describe(check) + describe(update)));
    // The character is replaced and not dropped, so a reader can see that something stood there.
    // The 5 bytes of content round to 0.00 MB.
    QVERIFY2(check.outLines().contains("Not installed: Evil?Name (0.00 MB to download)"), qPrintable(describe(check)));
    QVERIFY2(update.err.startsWith("Failed: Evil?Name/model?jbo.exe: Error : 404 - Not Found."), qPrintable(describe(update)));
}

// As the Q_OBJECT class is defined in this source file, moc's code for it is included after it.
VIREO_TEST_MAIN(SyncUpdateTest)
#include "tst_syncupdate.moc"
