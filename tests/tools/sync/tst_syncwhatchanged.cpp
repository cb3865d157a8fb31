#include "collectionfixture.h"
#include "httptestserver.h"
#include "testprofile.h"
#include "syncfixture.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>
#include <QtTest>

using CollectionFixture::DeleteIndexName;
using CollectionFixture::IndexName;
using CollectionFixture::Package;

namespace {

// The readers of what the program printed, from the fixture the other vireo-sync tests share.
struct Printed : SyncFixture
{
    using SyncFixture::describe;
    using SyncFixture::jsonEvents;
};

SyncRun runSync(const QStringList &arguments)
{
    return SyncRun::of(QStringLiteral(VIREO_SYNC_EXECUTABLE), arguments);
}

QByteArray indexOf(const QList<Package> &packages, const QString &version)
{
    QByteArray index = CollectionFixture::headerLine();
    for (const Package &package : packages) {
        index += CollectionFixture::packageLine(package.name, 0, version, "build 7");
        for (const auto &file : package.files)
            index += CollectionFixture::fileLine(package.name + "/" + file.first, file.second);
    }
    return index;
}

QList<QJsonObject> eventsNamed(const QList<QJsonObject> &events, const QString &name)
{
    QList<QJsonObject> named;
    for (const QJsonObject &event : events)
        if (event.value("event").toString() == name)
            named << event;
    return named;
}

QJsonObject changed(const QString &package, const QJsonValue &from, const QString &to, int files, int removed,
                    bool wasInstalled = true)
{
    return {{"event", "changed"}, {"package", package}, {"wasInstalled", wasInstalled}, {"from", from},
            {"to", to},           {"filesChanged", files}, {"removed", removed}};
}

} // namespace

// vireo-sync tells what changed as the window does: the same lines in its human forms, an event
// per package with --json. The cases run in order on one target, each from where the one before
// it left it.
class SyncWhatChangedTest : public QObject
{
    Q_OBJECT

    HttpTestServer server;
    QTemporaryDir work;

    QString serverRoot() const { return work.filePath("server"); }
    QString target() const { return work.filePath("models"); }

    void publish(const QList<Package> &packages, const QString &version, const QByteArray &deleteIndex = {})
    {
        QDir(serverRoot()).removeRecursively();
        CollectionFixture::publish(serverRoot(), packages);
        QVERIFY(CollectionFixture::writeFile(serverRoot() + "/" + IndexName, indexOf(packages, version)));
        QVERIFY(CollectionFixture::writeFile(serverRoot() + "/" + DeleteIndexName, deleteIndex));
    }

    SyncRun update(QStringList arguments = {})
    {
        return runSync(arguments << "update" << "--all" << "--server" << server.baseUrl() << "--target" << target());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        server.setRoot(serverRoot());
        QVERIFY(QDir().mkpath(target()));
    }

    void firstInstallInJson()
    {
        publish({{"Package A", {{"a.obj", "a one"}}}, {"Package B", {{"b.obj", "b one"}, {"b/t.png", "b tex"}}}},
                "1.0");
        const SyncRun run = update({"--json"});
        QVERIFY2(run.exitCode == 0, qPrintable(Printed::describe(run)));
        QString problem;
        const QList<QJsonObject> events = Printed::jsonEvents(run, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(eventsNamed(events, "changed"),
                 QList<QJsonObject>({changed("Package A", QJsonValue::Null, "1.0 (build 7)", 1, 0, false),
                                     changed("Package B", QJsonValue::Null, "1.0 (build 7)", 2, 0, false)}));
        // Told before the summary that ends the update.
        QCOMPARE(events.constLast().value("event").toString(), QStringLiteral("summary"));
    }

    void newVersionInPlainLines()
    {
        QVERIFY(CollectionFixture::writeFile(target() + "/Package B/old.obj", "renamed since"));
        publish({{"Package A", {{"a.obj", "a one"}}}, {"Package B", {{"b.obj", "b two"}, {"b/t.png", "b tex"}}}},
                "2.0", "1%Package B/old.obj%\n");
        const SyncRun run = update();
        QVERIFY2(run.exitCode == 0, qPrintable(Printed::describe(run)));
        // Package A has nothing to fetch, and so no line.
        QCOMPARE(run.outLines().mid(run.outLines().size() - 3),
                 QStringList({"Package B: 1.0 (build 7) → 2.0 (build 7), 1 files changed, 1 removed",
                              "Removed 1 file that the server no longer lists.", "Updated 1 file."}));
        QVERIFY(!QFileInfo::exists(target() + "/Package B/old.obj"));
    }

    void nothingToDoTellsNoChange()
    {
        const SyncRun run = update({"--json"});
        QVERIFY2(run.exitCode == 0, qPrintable(Printed::describe(run)));
        QString problem;
        const QList<QJsonObject> events = Printed::jsonEvents(run, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(eventsNamed(events, "changed").isEmpty());
        QVERIFY(!eventsNamed(events, "summary").isEmpty());
    }
};

VIREO_TEST_MAIN(SyncWhatChangedTest)
#include "tst_syncwhatchanged.moc"
