// The window's index run with three real nginx servers on loopback, each serving its own copy of
// one publication: the other servers take over when the active one is down, one that serves
// another publication is named and left out, and with the setting off only the active server
// hears from the program.
#include "appharness.h"
#include "collectionfixture.h"
#include "nginxserver.h"
#include "nginxsite.h"
#include "settingskeys.h"
#include "testprofile.h"

#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QtTest>

#include <array>
#include <memory>

namespace {

const QString Location = QStringLiteral("/package/");
const QString Failed = QStringLiteral("Cannot get indexing successfully done!");

QList<CollectionFixture::Package> publication(char seed)
{
    return {
        {"Boeing 737 Vireo", {{"b738.obj", QByteArray(40 * 1024, seed)}, {"textures/b738.png", QByteArray(9000, 'p')}}},
        {"Regional", {{"crj7.obj", QByteArray(12 * 1024, 'r')}}},
    };
}

} // namespace

class TestOtherServers : public QObject
{
    Q_OBJECT

    NginxSite site;
    std::array<std::unique_ptr<NginxServer>, 3> servers;
    // Kept from the start: a stopped server has no port.
    QStringList addresses;
    std::unique_ptr<AppHarness> app;

    QString served(int number) const { return site.path() + QStringLiteral("/served%1").arg(number); }

    static QStringList pathsAsked(const NginxServer &server)
    {
        QStringList paths;
        for (const NginxServer::Request &request : server.requests())
            paths.append(request.path);
        paths.sort();
        return paths;
    }

private slots:
    void initTestCase() { QVERIFY(site.make()); }

    void init()
    {
        addresses.clear();
        for (int number = 0; number < int(servers.size()); ++number) {
            QVERIFY(QDir(served(number)).removeRecursively());
            QVERIFY(NginxSite::publish(served(number), publication('b')));
            auto &server = servers.at(std::size_t(number));
            server = std::make_unique<NginxServer>(served(number), Location);
            QVERIFY2(server->start(), qPrintable(server->errorString()));
            addresses.append(server->baseUrl());
        }
        QVERIFY(site.emptyTarget());
        app = std::make_unique<AppHarness>(addresses.at(0), site.target());
        app->useOtherServers(addresses.mid(1));
    }

    void cleanup()
    {
        app.reset();
        for (auto &server : servers)
            server.reset();
    }

    void activeServerDownBeforeTheRun()
    {
        servers[0]->stop();

        QVERIFY(app->index());

        const QStringList messages = app->newMessages();
        QVERIFY2(!messages.contains(Failed), qPrintable(messages.join('\n')));
        QCOMPARE(messages.value(1), QStringLiteral("Server %1 did not answer (Connection refused); using %2.")
                                        .arg(addresses.at(0), addresses.at(1)));
        QCOMPARE(app->column(1), QStringList({"Boeing 737 Vireo", "Regional"}));
        QCOMPARE(app->column(5), QStringList({"Not installed", "Not installed"}));
        QVERIFY(app->button("NextButton")->isEnabled());
        // The third server was asked for its index files only, to compare them.
        QTRY_COMPARE(pathsAsked(*servers[2]), QStringList({Location + CollectionFixture::DeleteIndexName,
                                                            Location + CollectionFixture::IndexName}));
    }

    void serverWithAnotherPublicationIsNamed()
    {
        QVERIFY(NginxSite::publish(served(1), publication('x')));

        QVERIFY(app->index());

        const QStringList messages = app->newMessages();
        QVERIFY2(!messages.contains(Failed), qPrintable(messages.join('\n')));
        const QString line = QStringLiteral("Server %1 has another index; not used.").arg(addresses.at(1));
        QCOMPARE(messages.filter(QStringLiteral("Server ")), QStringList{line});
        // Told before the run's summary, once the comparison is known.
        QVERIFY(messages.indexOf(line) < messages.size() - 2);
    }

    void otherServersTurnedOff()
    {
        QSettings(SettingsKeys::Organisation, SettingsKeys::Application).setValue(SettingsKeys::UseOtherServers, false);

        QVERIFY(app->index());

        const QStringList messages = app->newMessages();
        QVERIFY2(!messages.contains(Failed), qPrintable(messages.join('\n')));
        QVERIFY(messages.filter(QStringLiteral("Server ")).isEmpty());
        QVERIFY(!servers[0]->requests().isEmpty());
        QVERIFY(servers[1]->requests().isEmpty());
        QVERIFY(servers[2]->requests().isEmpty());
    }
};

VIREO_TEST_MAIN(TestOtherServers)
#include "tst_otherservers.moc"
