#include "appharness.h"
#include "collectionfixture.h"
#include "httptestserver.h"
#include "packageversions.h"
#include "settingskeys.h"
#include "testprofile.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace CollectionFixture;

namespace {

const QString Success = QStringLiteral("Updating process is successfully done!");

QString changeLine(const QString &name, const QString &from, const QString &to, int changed, int removed)
{
    return QStringLiteral("%1: %2 → %3, %4 files changed, %5 removed").arg(name, from, to).arg(changed).arg(removed);
}

// The lines that tell a package's change ("<name>: … → …"), in order.
QStringList changeLines(const QStringList &messages)
{
    QStringList lines;
    for (const QString &line : messages)
        if (line.contains(QStringLiteral(" → ")))
            lines << line;
    return lines;
}

} // namespace

// One collection through the updates of its life, in the order the cases are declared: each one
// starts from the folder the one before it left.
class WhatChangedTest : public QObject
{
    Q_OBJECT

    HttpTestServer server;
    QTemporaryDir serverRoot;
    QTemporaryDir workspace;
    std::unique_ptr<AppHarness> app;

    QString target() const { return workspace.filePath("models"); }

    void publishIndex(const QList<Package> &packages, const QByteArray &deleteIndex = QByteArray(),
                      const QString &alphaVersion = "1.0", const QString &bravoVersion = "1.0")
    {
        QDir(serverRoot.path()).removeRecursively();
        QDir().mkpath(serverRoot.path());
        publish(serverRoot.path(), packages);
        // The fixture publishes every package as 1.0; the versions here are those of the
        // package lines.
        QByteArray index = headerLine();
        for (const Package &package : packages) {
            const QString version = package.name == "Alpha" ? alphaVersion : bravoVersion;
            index += packageLine(package.name, 0, version, "2026-05");
            for (const auto &file : package.files)
                index += fileLine(package.name + "/" + file.first, file.second);
        }
        QVERIFY(writeFile(serverRoot.filePath(SettingsKeys::IndexFileName), index));
        QVERIFY(writeFile(serverRoot.filePath(SettingsKeys::IndexForDelFileName), deleteIndex));
    }

    // Indexes, selects every row and updates; the messages of the update but for the line of
    // each file it starts.
    QStringList updateAll()
    {
        if (!app->index())
            return {"index did not end"};
        app->newMessages();
        app->selectPackages();
        if (!app->update())
            return {"update did not end"};
        QStringList report;
        for (const QString &line : app->newUpdateMessages())
            if (!line.startsWith(QLatin1String("Updating: ")))
                report << line;
        return report;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(server.start());
        server.setRoot(serverRoot.path());
        QSettings(SettingsKeys::Organisation, SettingsKeys::Application).setValue(SettingsKeys::DownloadsAtOnce, 1);
        QVERIFY(QDir().mkpath(target()));
        app = std::make_unique<AppHarness>(server.baseUrl(), target());
    }

    void cleanupTestCase()
    {
        app.reset();
    }

    void firstInstall()
    {
        publishIndex({{"Alpha", {{"a.obj", "alpha one"}, {"tex/a.png", "alpha texture"}}},
                      {"Bravo", {{"b.obj", "bravo one"}}}});
        const QStringList messages = updateAll();
        // In index order, before the line that ends the update.
        QCOMPARE(messages, QStringList({changeLine("Alpha", "not installed", "1.0 (2026-05)", 2, 0),
                                        changeLine("Bravo", "not installed", "1.0 (2026-05)", 1, 0), Success}));
    }

    void updateToANewVersion()
    {
        publishIndex({{"Alpha", {{"a.obj", "alpha two"}, {"tex/a.png", "alpha texture"}}},
                      {"Bravo", {{"b.obj", "bravo one"}}}},
                     QByteArray(), "2.0");
        const QStringList messages = updateAll();
        // Bravo had nothing to fetch: it did not change.
        QCOMPARE(messages, QStringList({changeLine("Alpha", "1.0 (2026-05)", "2.0 (2026-05)", 1, 0), Success}));
    }

    void nothingToDo()
    {
        const QStringList messages = updateAll();
        QCOMPARE(messages, QStringList{Success});
    }

    // Files of the package that the index no longer lists and the delete index names go; one in
    // another package's folder counts there, and one in no package's folder in none.
    void removedByTheDeleteIndex()
    {
        QVERIFY(writeFile(target() + "/Alpha/old/a-old.obj", "old alpha"));
        QVERIFY(writeFile(target() + "/Alpha/a-older.obj", "older alpha"));
        QVERIFY(writeFile(target() + "/Bravo/b-old.obj", "old bravo"));
        QVERIFY(writeFile(target() + "/Gone/g.obj", "a package no longer published"));
        publishIndex({{"Alpha", {{"a.obj", "alpha three"}, {"tex/a.png", "alpha texture"}}},
                      {"Bravo", {{"b.obj", "bravo one"}}}},
                     "1%Alpha/old%\n1%Alpha/a-older.obj%\n2%Bravo/b-old.obj%\n3%Gone%\n", "3.0");
        const QStringList messages = updateAll();
        QCOMPARE(messages, QStringList({"Cleanup procedure done. Removed 4 files.",
                                        changeLine("Alpha", "2.0 (2026-05)", "3.0 (2026-05)", 1, 2), Success}));
        QVERIFY(!QFileInfo::exists(target() + "/Alpha/old"));
        QVERIFY(!QFileInfo::exists(target() + "/Gone"));
    }

    // A package whose files did not all arrive keeps the version it had: the next update that
    // brings them tells the change from there.
    void failedPackageKeepsItsVersion()
    {
        publishIndex({{"Alpha", {{"a.obj", "alpha three"}, {"tex/a.png", "alpha texture"}}},
                      {"Bravo", {{"b.obj", "bravo two"}, {"b2.obj", "bravo extra"}}}},
                     QByteArray(), "3.0", "2.0");
        server.setResponse("/Bravo/b2.obj", HttpTestServer::Response::status(404, "Not Found"));
        const QStringList failed = updateAll();
        QVERIFY2(changeLines(failed).isEmpty(), qPrintable(failed.join('\n')));
        QCOMPARE(failed.constLast(),
                 QStringLiteral("Warning: Updating process is NOT done! 2 files have NOT been updated for some reasons."));
        QVERIFY2(failed.contains("Bravo was not updated: 1 of 2 files failed"), qPrintable(failed.join('\n')));
        QCOMPARE(readFile(target() + "/Bravo/b.obj"), QByteArray("bravo one"));

        server.clearResponses();
        server.clearRequests();
        const QStringList messages = updateAll();
        QStringList fetched;
        for (const HttpTestServer::Request &request : server.requests())
            if (request.path.startsWith("/Bravo/") && request.path.endsWith(".obj"))
                fetched << request.path;
        QCOMPARE(fetched, QStringList({"/Bravo/b2.obj"}));
        // The file that arrived the first time was kept staged, and is placed with the other.
        QCOMPARE(messages, QStringList({changeLine("Bravo", "1.0 (2026-05)", "2.0 (2026-05)", 2, 0), Success}));
    }

    // Kept per target folder beside the stat cache: another folder remembers nothing of these.
    void versionsAreKeptPerTarget()
    {
        PackageVersions here(target());
        QVERIFY(here.load());
        QCOMPARE(here.version("Alpha"), QStringLiteral("3.0 (2026-05)"));
        QCOMPARE(here.version("Bravo"), QStringLiteral("2.0 (2026-05)"));
        PackageVersions elsewhere(workspace.filePath("other"));
        QVERIFY(!elsewhere.load());
        QVERIFY(elsewhere.filePath() != here.filePath());
        QVERIFY(QFileInfo(here.filePath()).path() == StatCache::defaultFolder());
    }

    // A file cut short, or not ours, is no memory at all, not a wrong one.
    void damagedMemoryIsIgnored_data()
    {
        QTest::addColumn<int>("keptBytes");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("cut inside a line") << -6 << QByteArray();
        QTest::newRow("cut after a whole line") << -4 << QByteArray();
        QTest::newRow("only the first line") << 25 << QByteArray();
        QTest::newRow("another file") << 0 << QByteArray("{\"Alpha\": \"3.0 (2026-05)\"}\n");
    }

    void damagedMemoryIsIgnored()
    {
        QFETCH(int, keptBytes);
        QFETCH(QByteArray, content);
        PackageVersions versions(target());
        const QByteArray whole = readFile(versions.filePath());
        QVERIFY(whole.contains("Alpha"));
        const int kept = keptBytes < 0 ? whole.size() + keptBytes : keptBytes;
        QVERIFY(writeFile(versions.filePath(), keptBytes != 0 ? whole.left(kept) : content));
        QVERIFY(!versions.load());
        QCOMPARE(versions.version("Alpha"), QString());
        QVERIFY(writeFile(versions.filePath(), whole));
        QVERIFY(versions.load());
    }
};

VIREO_TEST_MAIN(WhatChangedTest)
#include "tst_whatchanged.moc"
