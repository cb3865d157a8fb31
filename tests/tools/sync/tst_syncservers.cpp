/*
 * Checks which servers vireo-sync turns to when it is given several, by --mirror or by the stored
 * settings, and what it says about them. The check command runs against two in-process HTTP
 * servers that share one root; the update command runs against real nginx servers, whose logs tell
 * what each was asked for and how much it sent. Rows name servers by placeholders such as %server
 * or %nginx1, which the tests replace with addresses before they store settings or start the
 * program. Settings must be stored before the run, since a separate process reads them.
 */
#include "collectionfixture.h"
#include "httptestserver.h"
#include "megabytes.h"
#include "nginxmirrors.h"
#include "settingskeys.h"
#include "syncfixture.h"
#include "testprofile.h"

#include <QApplication>
#include <QJsonObject>
#include <QSettings>
#include <QtTest>

#ifndef VIREO_SYNC_EXECUTABLE
#error "VIREO_SYNC_EXECUTABLE is set by tools/sync/CMakeLists.txt"
#endif

using CollectionFixture::IndexName;
using CollectionFixture::snapshot;
using Response = HttpTestServer::Response;

namespace {

// Nothing listens there: a server that is down.
const QString Down = QStringLiteral("http://127.0.0.1:1/");

// Writes just the keys given and leaves others as they are. The QSettings object goes out of scope
// on return, which writes the values out for the process started next.
void store(const QVariantMap &values)
{
    QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
}

} // namespace

// vireo-sync with other servers: named with --mirror, or the window's stored ones.
class SyncServersTest : public QObject, protected SyncFixture
{
    Q_OBJECT

public:
    SyncServersTest() : SyncFixture(QStringLiteral(VIREO_SYNC_EXECUTABLE)) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void otherServerGivesTheIndex_data();
    void otherServerGivesTheIndex();
    void mirrorWithAnotherIndexIsNamed_data();
    void mirrorWithAnotherIndexIsNamed();
    // Against three real nginx servers serving one publication.
    void updateFromTheServersWithTheIndex_data();
    void updateFromTheServersWithTheIndex();
    void activeServerStoppedDuringTheUpdate();

private:
    // `text` with %server and %mirror replaced by the two servers' addresses.
    QString filled(QString text) const
    {
        // Text without a placeholder comes back unchanged, so addresses such as Down can go
        // through here too.
        return text.replace("%server", server.baseUrl()).replace("%mirror", mirror.baseUrl());
    }

    // `text` with %nginx0, %nginx1 and %nginx2 replaced by the nginx servers' addresses.
    QString withMirrors(QString text) const
    {
        // For number 1 the pattern becomes %nginx1: arg fills in %1 only, as %n is no place
        // marker.
        for (int number = 0; number < NginxMirrors::Count; ++number)
            text.replace(QStringLiteral("%nginx%1").arg(number), mirrors.address(number));
        return text;
    }
    // The summary's lines for these servers, with the bytes nginx says each sent; its log may
    // lag behind the answer by a moment.
    QStringList shareLines(const QVector<int> &numbers) const;
    // Runs update --all on the nginx site's target, emptied first so that every published file has
    // to be fetched.
    SyncRun updateEverything(const QStringList &arguments);

    // A second server beside the fixture's own; it runs for the whole test case, so init has to
    // clear what a test set on it.
    HttpTestServer mirror;
    NginxMirrors mirrors;
};

void SyncServersTest::initTestCase()
{
    QVERIFY(server.start());
    QVERIFY(mirror.start());
    QVERIFY(mirrors.make());
}

void SyncServersTest::init()
{
    renewWork();
    // Both servers serve the same root and so the same index, unless a test sets a different
    // response. It follows renewWork so that the root is the current one.
    mirror.setRoot(serverRoot);
    // Otherwise the index that mirrorWithAnotherIndexIsNamed sets would still be served to later
    // tests.
    mirror.clearResponses();
    mirror.clearRequests();
    publish(threePackages());
    // The installed packages are those published, which is why a check that reaches an index finds
    // all 3 up to date.
    CollectionFixture::install(target, threePackages());
}

void SyncServersTest::cleanup()
{
    work.reset();
    mirrors.reset();
}

// Reads the logs afresh at each call, so a caller can repeat it until they have caught up. The
// lines follow the order of the numbers given.
QStringList SyncServersTest::shareLines(const QVector<int> &numbers) const
{
    QStringList lines;
    for (int number : numbers)
        lines.append(
            QStringLiteral("%1 MB from %2").arg(megabyteFigure(mirrors.fileBytesSent(number)), mirrors.address(number)));
    return lines;
}

// Into the nginx site's target, which no plugin's data files belong to.
SyncRun SyncServersTest::updateEverything(const QStringList &arguments)
{
    // If the target can't be emptied, the program is not started, as leftover files would make the
    // result meaningless.
    if (!mirrors.site().emptyTarget())
        return SyncRun();
    return runSync(QStringList{"update", "--all", "--jobs", "6", "--target", mirrors.site().target()} + arguments);
}

void SyncServersTest::otherServerGivesTheIndex_data()
{
    QTest::addColumn<QStringList>("arguments"); // after "check --target DIR"
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line"); // empty: no other server is asked
    QTest::addColumn<bool>("serverAsked");

    // arg replaces only %1; %server stays in the text until filled puts the address in.
    const QString usingServer = QStringLiteral("Server %1 did not answer (Connection refused); using %server.").arg(Down);
    const QString usingMirror = QStringLiteral("Server %1 did not answer (Connection refused); using %mirror.").arg(Down);
    // serverActive 2 picks Server2, which is down, so the program has to move on to DefaultServer.
    const QVariantMap activeDown{{"Server2", Down}, {"serverActive", 2}, {"DefaultServer", "%server"}};
    // The same servers, but with the others turned off nothing follows the one that is down, and
    // the run ends with 3.
    QVariantMap turnedOff = activeDown;
    turnedOff.insert("UseOtherServers", false);

    QTest::newRow("--mirror after a server that is down")
        << QStringList{"--server", Down, "--mirror", "%server"} << QVariantMap() << 0 << usingServer << true;
    // Down is named twice but may be reported only once.
    QTest::newRow("--mirror naming the server itself, then another")
        << QStringList{"--server", Down, "--mirror", Down, "--mirror", "%server"} << QVariantMap() << 0 << usingServer
        << true;
    QTest::newRow("the stored servers, the active one down") << QStringList{} << activeDown << 0 << usingServer << true;
    // The stored active server is still tried first, as the line names Down; --mirror replaces
    // just the ones after it, so DefaultServer is not asked.
    QTest::newRow("--mirror instead of the stored servers")
        << QStringList{"--mirror", "%mirror"} << activeDown << 0 << usingMirror << false;
    QTest::newRow("the stored servers turned off") << QStringList{} << turnedOff << 3 << QString() << false;
    // A working DefaultServer is stored, yet an explicit --server alone must not fall back to it.
    QTest::newRow("--server without --mirror takes no stored server")
        << QStringList{"--server", Down} << activeDown << 3 << QString() << false;
}

void SyncServersTest::otherServerGivesTheIndex()
{
    QFETCH(QStringList, arguments);
    QFETCH(QVariantMap, stored);
    QFETCH(int, exitCode);
    QFETCH(QString, line);
    QFETCH(bool, serverAsked);
    for (QString &argument : arguments)
        argument = filled(argument);
    // Only strings are filled in; the number in serverActive and the false in UseOtherServers keep
    // their types.
    for (QVariant &value : stored)
        if (value.userType() == QMetaType::QString)
            value = filled(value.toString());
    store(stored);

    const SyncRun run = runSync(QStringList{"check", "--target", target} + arguments);

    QVERIFY2(run.exitCode == exitCode, qPrintable(describe(run)));
    const QString err = QString::fromUtf8(run.err);
    // Each server is asked once, however often it is named.
    QVERIFY2(err.count("did not answer") == (line.isEmpty() ? 0 : 1), qPrintable(describe(run)));
    // The prefix and the line break are part of the search, so nothing may follow the expected
    // text on its line.
    if (!line.isEmpty())
        QVERIFY2(err.contains("vireo-sync: " + filled(line) + "\n"), qPrintable(describe(run)));
    if (exitCode == 0)
        QVERIFY2(run.out.contains("All 3 packages are up to date."), qPrintable(describe(run)));
    // Compared in both directions: the rows with false prove that the fixture's server was left
    // alone although it was running.
    QCOMPARE(server.requestedPaths().contains("/" + IndexName), serverAsked);
}

void SyncServersTest::mirrorWithAnotherIndexIsNamed_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("plain") << false;
    QTest::newRow("json") << true;
}

void SyncServersTest::mirrorWithAnotherIndexIsNamed()
{
    QFETCH(bool, json);
    // Only the index differs; the mirror's other files are still those of the shared root.
    mirror.setResponse("/" + IndexName, Response::body("0 published later\n"));
    QStringList arguments = withServerAndTarget({"check", "--mirror", mirror.baseUrl()});
    if (json)
        arguments << "--json";

    const SyncRun run = runSync(arguments);

    // A mirror that doesn't match is no failure: the check goes on with the first server's index.
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    const QString line = filled("Server %mirror has another index; not used.");
    if (!json) {
        QVERIFY2(QString::fromUtf8(run.err).contains("vireo-sync: " + line + "\n"), qPrintable(describe(run)));
        return;
    }
    QString problem;
    const QList<QJsonObject> events = jsonEvents(run, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // With --json the same sentence comes in an event, without the program's name in front.
    QCOMPARE(eventNamed(events, "server").value("line").toString(), line);
}

void SyncServersTest::updateFromTheServersWithTheIndex_data()
{
    QTest::addColumn<QStringList>("arguments"); // after "update --all --jobs 6 --target DIR"
    QTest::addColumn<int>("stopped");           // before the run; -1 for none
    QTest::addColumn<int>("otherPublication");  // -1 for none
    QTest::addColumn<QString>("line");                 // the line about the servers
    QTest::addColumn<QVector<int>>("fileServers");     // in the order the summary names them
    QTest::addColumn<QVector<int>>("askedForIndexes"); // the others asked for nothing

    const QStringList mirrored{"--server", "%nginx0", "--mirror", "%nginx1", "--mirror", "%nginx2"};
    // Server 0 is in neither list, so its log must show no request at all.
    QTest::newRow("the active one stopped")
        << mirrored << 0 << -1 << "Server %nginx0 did not answer (Connection refused); using %nginx1."
        << QVector<int>{1, 2} << QVector<int>{};
    // Server 1 may be asked for its indexes, which is how the difference is found, but for no
    // file.
    QTest::newRow("a stored one with another publication")
        << QStringList() << -1 << 1 << "Server %nginx1 has another index; not used." << QVector<int>{0, 2}
        << QVector<int>{1};
    // The test stores all three servers, so this row also proves that --server alone leaves the
    // stored ones out.
    QTest::newRow("--server without --mirror")
        << QStringList{"--server", "%nginx0"} << -1 << -1 << QString() << QVector<int>{0} << QVector<int>{};
}

void SyncServersTest::updateFromTheServersWithTheIndex()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, stopped);
    QFETCH(int, otherPublication);
    QFETCH(QString, line);
    QFETCH(QVector<int>, fileServers);
    QFETCH(QVector<int>, askedForIndexes);
    QVERIFY(mirrors.publish(NginxMirrors::spreadCollection(1)));
    // Comes after publish, which gives the first collection to the servers; this replaces it on
    // one of them.
    if (otherPublication >= 0)
        QVERIFY(mirrors.publishFor(otherPublication, NginxMirrors::spreadCollection(2)));
    QVERIFY2(mirrors.start(), qPrintable(mirrors.errorString()));
    // Stopped after the start, so that its address is known and refuses connections.
    if (stopped >= 0)
        mirrors.stop(stopped);
    // The window's servers, in the order it would ask them: what runs without --server use.
    store({{SettingsKeys::Server2, mirrors.address(0)},
           {SettingsKeys::ServerActive, 2},
           {SettingsKeys::DefaultServer, mirrors.address(1)},
           {SettingsKeys::Server3, mirrors.address(2)}});
    for (QString &argument : arguments)
        argument = withMirrors(argument);

    const SyncRun run = updateEverything(arguments);

    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    const QStringList serverLines = QString::fromUtf8(run.err).split('\n').filter("vireo-sync: Server ");
    // The whole list is compared, so a second line about a server fails even if the expected one
    // is there.
    QCOMPARE(serverLines, line.isEmpty() ? QStringList() : QStringList{"vireo-sync: " + withMirrors(line)});
    QCOMPARE(snapshot(mirrors.site().target()), mirrors.site().publishedFiles());
    // Repeated until it holds, since the log may be written after the program has ended.
    for (int number : fileServers)
        QTRY_VERIFY2(mirrors.fileBytesSent(number) > 0, qPrintable(mirrors.address(number) + '\n' + describe(run)));
    // One server needs no share.
    QTRY_COMPARE(shareLines(fileServers.size() > 1 ? fileServers : QVector<int>()), run.outLines().filter(" MB from "));
    for (int number = 0; number < NginxMirrors::Count; ++number) {
        if (fileServers.contains(number))
            continue;
        // A server that was compared and dropped has been asked for exactly the index paths; the
        // remaining ones for nothing.
        const QStringList expected = askedForIndexes.contains(number) ? NginxMirrors::indexPaths() : QStringList();
        QCOMPARE(mirrors.distinctPathsAsked(number), expected);
    }
}

// Its answers in flight break off and it refuses the next requests: each of its files goes on
// from another server, and the summary still counts what it sent.
void SyncServersTest::activeServerStoppedDuringTheUpdate()
{
    QVERIFY(mirrors.publish(NginxMirrors::spreadCollection(1)));
    QVERIFY2(mirrors.start("1m"), qPrintable(mirrors.errorString()));
    // Set before the run, so that the stop falls in the middle of it, when a third of the
    // collection has been sent.
    mirrors.stopOnceSent(0, NginxMirrors::SpreadCollectionBytes / 3);

    const SyncRun run = updateEverything(withMirrors("--server %nginx0 --mirror %nginx1 --mirror %nginx2").split(' '));

    // Without this the test could pass on a run in which the server was never stopped.
    QVERIFY(mirrors.stoppedOnceSent());
    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    QVERIFY2(run.out.contains("Updated 24 files.\n"), qPrintable(describe(run)));
    QCOMPARE(snapshot(mirrors.site().target()), mirrors.site().publishedFiles());
    // The folder for unfinished files must be gone, even though some downloads broke off.
    QVERIFY(!QFileInfo::exists(mirrors.site().target() + "/.vireo-partial"));
    QVERIFY2(run.err.contains("vireo-sync: Server " + mirrors.address(0).toUtf8() + " failed "), qPrintable(describe(run)));
    const QStringList shares = run.outLines().filter(" MB from ");
    // The stopped server keeps its line, so there is one for each of the three, with server 0
    // first.
    QCOMPARE(shares.size(), NginxMirrors::Count);
    // What the stopped server sent of the answers it broke off may not have arrived.
    QVERIFY2(shares.at(0).endsWith(" MB from " + mirrors.address(0)) && !shares.at(0).startsWith("0.00 "),
             qPrintable(describe(run)));
    // The other two ran to the end, so their figures must match their logs exactly.
    QTRY_COMPARE(shareLines({1, 2}), shares.mid(1));
    double megabytes = 0;
    for (const QString &share : shares)
        megabytes += share.section(' ', 0, 0).toDouble();
    // A share such as "1.25 MB from ..." adds 1.25. With two decimals, rounding can take up to
    // 0.005 from each of three shares, 0.015 in all, which the 0.02 covers. Only a lower bound is
    // checked.
    QVERIFY2(megabytes >= NginxMirrors::SpreadCollectionBytes / 1048576.0 - 0.02, qPrintable(describe(run)));
}

VIREO_TEST_MAIN(SyncServersTest)
#include "tst_syncservers.moc"
