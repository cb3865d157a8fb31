// The window against three real nginx servers on loopback, each serving its own copy of one
// publication: the other servers take over when the active one is down, before a run or in the
// middle of an update, and share its files; one that serves another publication is named and
// left out, and with the setting off only the active server hears from the program.
#include "appharness.h"
#include "collectionfixture.h"
#include "megabytes.h"
#include "nginxmirrors.h"
#include "settingskeys.h"
#include "testprofile.h"

#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using CollectionFixture::snapshot;

namespace {

const QString Failed = QStringLiteral("Cannot get indexing successfully done!");
const QString Succeeded = QStringLiteral("Updating process is successfully done!");

QList<CollectionFixture::Package> publication(char seed)
{
    return {
        {"Boeing 737 Vireo", {{"b738.obj", QByteArray(40 * 1024, seed)}, {"textures/b738.png", QByteArray(9000, 'p')}}},
        {"Regional", {{"crj7.obj", QByteArray(12 * 1024, 'r')}}},
    };
}

void setUseOtherServers(bool use)
{
    QSettings(SettingsKeys::Organisation, SettingsKeys::Application).setValue(SettingsKeys::UseOtherServers, use);
}

} // namespace

class TestOtherServers : public QObject
{
    Q_OBJECT

    NginxMirrors mirrors;
    std::unique_ptr<AppHarness> app;

    // The window with the first server active and the other two after it.
    bool openWindow(const QByteArray &rate = QByteArray())
    {
        app.reset();
        if (!mirrors.start(rate)) {
            qWarning("%s", qPrintable(mirrors.errorString()));
            return false;
        }
        app = std::make_unique<AppHarness>(mirrors.address(0), mirrors.site().target());
        app->useOtherServers(mirrors.allAddresses().mid(1));
        return true;
    }

    // `text` with %server0, %server1 and %server2 replaced by the servers' addresses.
    QString filled(QString text) const
    {
        for (int number = 0; number < NginxMirrors::Count; ++number)
            text.replace(QStringLiteral("%server%1").arg(number), mirrors.address(number));
        return text;
    }

    // The summary's lines for these servers, with the bytes nginx says it sent; the log may lag behind
    // the answer by a moment.
    QStringList shareLines(const QVector<int> &numbers) const
    {
        QStringList lines;
        for (int number : numbers)
            lines.append(QStringLiteral("%1 MB from %2")
                             .arg(megabyteFigure(mirrors.fileBytesSent(number)), mirrors.address(number)));
        return lines;
    }

private slots:
    void initTestCase() { QVERIFY(mirrors.make()); }

    void init()
    {
        QVERIFY(mirrors.publish(publication('b')));
        QVERIFY(mirrors.site().emptyTarget());
        QVERIFY(openWindow());
    }

    void cleanup()
    {
        app.reset();
        mirrors.reset();
    }

    void activeServerDownBeforeTheRun()
    {
        mirrors.stop(0);

        QVERIFY(app->index());

        const QStringList messages = app->newMessages();
        QVERIFY2(!messages.contains(Failed), qPrintable(messages.join('\n')));
        QCOMPARE(messages.value(1), QStringLiteral("Server %1 did not answer (Connection refused); using %2.")
                                        .arg(mirrors.address(0), mirrors.address(1)));
        QCOMPARE(app->column(1), QStringList({"Boeing 737 Vireo", "Regional"}));
        QCOMPARE(app->column(5), QStringList({"Not installed", "Not installed"}));
        QVERIFY(app->button("NextButton")->isEnabled());
        // The third server was asked for its index files only, to compare them.
        QTRY_COMPARE(mirrors.pathsAsked(2), NginxMirrors::indexPaths());
    }

    void serverWithAnotherPublicationIsNamed()
    {
        QVERIFY(mirrors.publishFor(1, publication('x')));

        QVERIFY(app->index());

        const QStringList messages = app->newMessages();
        QVERIFY2(!messages.contains(Failed), qPrintable(messages.join('\n')));
        const QString line = QStringLiteral("Server %1 has another index; not used.").arg(mirrors.address(1));
        QCOMPARE(messages.filter(QStringLiteral("Server ")), QStringList{line});
        // Told before the run's summary, once the comparison is known.
        QVERIFY(messages.indexOf(line) < messages.size() - 2);
    }

    void otherServersTurnedOff()
    {
        setUseOtherServers(false);

        QVERIFY(app->index());

        const QStringList messages = app->newMessages();
        QVERIFY2(!messages.contains(Failed), qPrintable(messages.join('\n')));
        QVERIFY(messages.filter(QStringLiteral("Server ")).isEmpty());
        QVERIFY(!mirrors.server(0).requests().isEmpty());
        QVERIFY(mirrors.server(1).requests().isEmpty());
        QVERIFY(mirrors.server(2).requests().isEmpty());
    }

    // A whole update after the index run: the files come from the servers that serve the index
    // in use, and from no other.
    void updateFromTheServersWithTheIndex_data()
    {
        QTest::addColumn<int>("stopped");          // before the runs; -1 for none
        QTest::addColumn<int>("otherPublication"); // -1 for none
        QTest::addColumn<bool>("otherServersOn");
        QTest::addColumn<QString>("line");                // the index run's line about the servers
        QTest::addColumn<QVector<int>>("fileServers");    // in the order the summary names them
        QTest::addColumn<QVector<int>>("askedForIndexes"); // the others asked for nothing

        QTest::newRow("the active one stopped") << 0 << -1 << true
                                                << "Server %server0 did not answer (Connection refused); using %server1."
                                                << QVector<int>{1, 2} << QVector<int>{};
        QTest::newRow("one with another publication") << -1 << 1 << true
                                                      << "Server %server1 has another index; not used."
                                                      << QVector<int>{0, 2} << QVector<int>{1};
        QTest::newRow("the other servers turned off")
            << -1 << -1 << false << QString() << QVector<int>{0} << QVector<int>{};
    }

    void updateFromTheServersWithTheIndex()
    {
        QFETCH(int, stopped);
        QFETCH(int, otherPublication);
        QFETCH(bool, otherServersOn);
        QFETCH(QString, line);
        QFETCH(QVector<int>, fileServers);
        QFETCH(QVector<int>, askedForIndexes);
        QVERIFY(mirrors.publish(NginxMirrors::spreadCollection(1)));
        if (otherPublication >= 0)
            QVERIFY(mirrors.publishFor(otherPublication, NginxMirrors::spreadCollection(2)));
        if (stopped >= 0)
            mirrors.stop(stopped);
        setUseOtherServers(otherServersOn);

        QVERIFY(app->index());
        const QStringList indexLines = app->newMessages();
        app->selectPackages();
        const QStringList updateLines = app->updateSelected();

        const QString all = (indexLines + updateLines).join('\n');
        QCOMPARE(indexLines.filter(QStringLiteral("Server ")), line.isEmpty() ? QStringList() : QStringList{filled(line)});
        QVERIFY2(updateLines.contains(Succeeded), qPrintable(all));
        QCOMPARE(snapshot(mirrors.site().target()), mirrors.site().publishedFiles());
        for (int number : fileServers)
            QTRY_VERIFY2(mirrors.fileBytesSent(number) > 0, qPrintable(mirrors.address(number) + '\n' + all));
        // One server needs no share.
        QTRY_COMPARE(shareLines(fileServers.size() > 1 ? fileServers : QVector<int>()),
                     updateLines.filter(QStringLiteral(" MB from ")));
        for (int number = 0; number < NginxMirrors::Count; ++number) {
            if (fileServers.contains(number))
                continue;
            const QStringList expected = askedForIndexes.contains(number) ? NginxMirrors::indexPaths() : QStringList();
            QCOMPARE(mirrors.distinctPathsAsked(number), expected);
        }
    }

    // Its answers in flight break off and it refuses the next requests: each of its files goes
    // on from another server, and the summary still counts what it sent.
    void activeServerStoppedDuringTheUpdate()
    {
        QVERIFY(mirrors.publish(NginxMirrors::spreadCollection(1)));
        QVERIFY(openWindow("1m"));
        QVERIFY(app->index());
        app->selectPackages();
        mirrors.stopOnceSent(0, NginxMirrors::SpreadCollectionBytes / 3);

        const QStringList updateLines = app->updateSelected();

        QVERIFY(mirrors.stoppedOnceSent());
        QVERIFY2(updateLines.contains(Succeeded), qPrintable(updateLines.join('\n')));
        QCOMPARE(snapshot(mirrors.site().target()), mirrors.site().publishedFiles());
        QVERIFY(!QFileInfo::exists(mirrors.site().target() + "/.vireo-partial"));
        const QString failedOnStopped = "Server " + mirrors.address(0) + " failed ";
        QVERIFY2(!updateLines.filter(failedOnStopped).isEmpty(), qPrintable(updateLines.join('\n')));
        const QStringList shares = updateLines.filter(QStringLiteral(" MB from "));
        QCOMPARE(shares.size(), NginxMirrors::Count);
        // What the stopped server sent of the answers it broke off may not have arrived.
        QVERIFY2(shares.at(0).endsWith(" MB from " + mirrors.address(0)) && !shares.at(0).startsWith("0.00 "),
                 qPrintable(shares.join('\n')));
        QTRY_COMPARE(shareLines({1, 2}), shares.mid(1));
        double megabytes = 0;
        for (const QString &share : shares)
            megabytes += share.section(' ', 0, 0).toDouble();
        QVERIFY2(megabytes >= NginxMirrors::SpreadCollectionBytes / 1048576.0 - 0.02, qPrintable(shares.join('\n')));
    }
};

VIREO_TEST_MAIN(TestOtherServers)
#include "tst_otherservers.moc"
