#include "collectionfixture.h"
#include "httptestserver.h"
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
using Response = HttpTestServer::Response;

namespace {

// Nothing listens there: a server that is down.
const QString Down = QStringLiteral("http://127.0.0.1:1/");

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

private:
    // `text` with %server and %mirror replaced by the two servers' addresses.
    QString filled(QString text) const
    {
        return text.replace("%server", server.baseUrl()).replace("%mirror", mirror.baseUrl());
    }

    HttpTestServer mirror;
};

void SyncServersTest::initTestCase()
{
    QVERIFY(server.start());
    QVERIFY(mirror.start());
}

void SyncServersTest::init()
{
    renewWork();
    mirror.setRoot(serverRoot);
    mirror.clearResponses();
    mirror.clearRequests();
    publish(threePackages());
    CollectionFixture::install(target, threePackages());
}

void SyncServersTest::cleanup()
{
    work.reset();
}

void SyncServersTest::otherServerGivesTheIndex_data()
{
    QTest::addColumn<QStringList>("arguments"); // after "check --target DIR"
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line"); // empty: no other server is asked
    QTest::addColumn<bool>("serverAsked");

    const QString usingServer = QStringLiteral("Server %1 did not answer (Connection refused); using %server.").arg(Down);
    const QString usingMirror = QStringLiteral("Server %1 did not answer (Connection refused); using %mirror.").arg(Down);
    const QVariantMap activeDown{{"Server2", Down}, {"serverActive", 2}, {"DefaultServer", "%server"}};
    QVariantMap turnedOff = activeDown;
    turnedOff.insert("UseOtherServers", false);

    QTest::newRow("--mirror after a server that is down")
        << QStringList{"--server", Down, "--mirror", "%server"} << QVariantMap() << 0 << usingServer << true;
    QTest::newRow("--mirror naming the server itself, then another")
        << QStringList{"--server", Down, "--mirror", Down, "--mirror", "%server"} << QVariantMap() << 0 << usingServer
        << true;
    QTest::newRow("the stored servers, the active one down") << QStringList{} << activeDown << 0 << usingServer << true;
    QTest::newRow("--mirror instead of the stored servers")
        << QStringList{"--mirror", "%mirror"} << activeDown << 0 << usingMirror << false;
    QTest::newRow("the stored servers turned off") << QStringList{} << turnedOff << 3 << QString() << false;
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
    for (QVariant &value : stored)
        if (value.userType() == QMetaType::QString)
            value = filled(value.toString());
    store(stored);

    const SyncRun run = runSync(QStringList{"check", "--target", target} + arguments);

    QVERIFY2(run.exitCode == exitCode, qPrintable(describe(run)));
    const QString err = QString::fromUtf8(run.err);
    // Each server is asked once, however often it is named.
    QVERIFY2(err.count("did not answer") == (line.isEmpty() ? 0 : 1), qPrintable(describe(run)));
    if (!line.isEmpty())
        QVERIFY2(err.contains("vireo-sync: " + filled(line) + "\n"), qPrintable(describe(run)));
    if (exitCode == 0)
        QVERIFY2(run.out.contains("All 3 packages are up to date."), qPrintable(describe(run)));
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
    mirror.setResponse("/" + IndexName, Response::body("0 published later\n"));
    QStringList arguments = withServerAndTarget({"check", "--mirror", mirror.baseUrl()});
    if (json)
        arguments << "--json";

    const SyncRun run = runSync(arguments);

    QVERIFY2(run.exitCode == 0, qPrintable(describe(run)));
    const QString line = filled("Server %mirror has another index; not used.");
    if (!json) {
        QVERIFY2(QString::fromUtf8(run.err).contains("vireo-sync: " + line + "\n"), qPrintable(describe(run)));
        return;
    }
    QString problem;
    const QList<QJsonObject> events = jsonEvents(run, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(eventNamed(events, "server").value("line").toString(), line);
}

VIREO_TEST_MAIN(SyncServersTest)
#include "tst_syncservers.moc"
