// The program against a real nginx over TLS: a whole index and update over https, certificates
// that must not be accepted, and the redirects between http and https. The test's authority is
// the one the program trusts, in place of the system's; no error is ever ignored.
#include "appharness.h"
#include "checked.h"
#include "collectionfixture.h"
#include "nginxserver.h"
#include "nginxsite.h"
#include "requestpolicy.h"
#include "settingskeys.h"
#include "testcertificates.h"
#include "testprofile.h"

#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QtTest>

#include <memory>

using CollectionFixture::InfoName;
using CollectionFixture::Package;
using CollectionFixture::snapshot;
using CollectionFixture::writeFile;

namespace {

// Compared with whole messages, not searched for inside them, so it has to match the program's
// text letter for letter.
const QString IndexFailure = QStringLiteral("Cannot get indexing successfully done!");

// The contents include bytes that text handling would spoil. The PNG start is given with its size,
// 10, because it holds a zero byte at which a plain C string would end.
const QList<Package> Collection{
    {"Boeing 737 Vireo", {{"obj/b738.obj", "A\n800\nOBJ\n"}, {"textures/b738.png", QByteArray("\x89PNG\r\n\x1a\n\0\xff", 10)}}},
    {"Regional", {{"crj/crj700.obj", QByteArray(70000, 'c')}, {"xsb_aircraft.txt", "OBJ8_AIRCRAFT CRJ7\n"}}},
};

} // namespace

// Lets QTest::addColumn and QFETCH carry the enum as a column of test data.
Q_DECLARE_METATYPE(TestCertificates::Kind)

class TestHttps : public QObject
{
    Q_OBJECT

    TestCertificates certificates;
    // Made once in initTestCase() and shared by the tests; init() empties only its target folder
    // between them.
    NginxSite site;
    // Belongs to a single test: made there and dropped in cleanup().
    std::unique_ptr<NginxServer> nginx;
    // Declared after the server, so that it is also destroyed before it, in the same order as in
    // cleanup().
    std::unique_ptr<AppHarness> app;

    // The certificate and the redirect are set before start(). A failed check leaves only this
    // function, not the test that called it, so callers wrap the call in CHECKED before they use
    // the server.
    void startServer(TestCertificates::Kind kind, NginxServer::Redirect redirect = NginxServer::Redirect::None)
    {
        nginx = std::make_unique<NginxServer>(site.served());
        QVERIFY2(nginx->setTls(certificates, kind), qPrintable(certificates.errorString()));
        nginx->setRedirect(redirect);
        QVERIFY2(nginx->start(), qPrintable(nginx->errorString()));
    }

    // The base address decides whether the run begins over http or https. The target folder must
    // then hold exactly the published files, with the same contents.
    void indexAndUpdateAll(const QString &base)
    {
        app = std::make_unique<AppHarness>(base, site.target());
        CHECKED(app->verifyFullUpdate());
        QCOMPARE(snapshot(site.target()), site.publishedFiles());
    }

    // Gives the answers to one method in the form "301 /path", in the order of nginx's request
    // list. The status stands first so that the tests can filter by it with a pattern anchored at
    // the start.
    QStringList statusesOf(const QByteArray &method) const
    {
        QStringList statuses;
        for (const NginxServer::Request &request : nginx->requests())
            if (request.method == method)
                statuses << QString::number(request.status) + ' ' + request.path;
        return statuses;
    }

private slots:
    void initTestCase()
    {
        // A skip here, before any test has run, skips the whole class.
        if (TestCertificates::executable().isEmpty() || NginxServer::executable().isEmpty())
            QSKIP("needs openssl and nginx");
        QVERIFY2(certificates.make(), qPrintable(certificates.errorString()));
        // Needs the authority that make() has just created. The setting holds for the whole
        // process, so the later tests do not repeat it.
        RequestPolicy::setCaCertificates(certificates.authority().toPem());

        QVERIFY(site.make());
        QVERIFY(NginxSite::publish(site.served(), Collection));
        // The info file is not among the files in Collection, so it is written here into each
        // package's folder, with the package's name as its one line.
        for (const Package &package : Collection)
            QVERIFY(writeFile(site.served() + '/' + package.name + '/' + InfoName, package.name.toUtf8() + "\r\n"));
    }

    void init()
    {
        QVERIFY(site.emptyTarget());
    }

    void cleanup()
    {
        // The program goes before the server it talks to, so that it does not see its connections
        // break while it is being taken down.
        app.reset();
        nginx.reset();
    }

    void wholeRunOverHttpsPlacesThePublishedTree()
    {
        CHECKED(startServer(TestCertificates::Kind::Trusted));
        CHECKED(indexAndUpdateAll(nginx->tlsBaseUrl()));
        // Every request was answered with its file: no redirect, no error.
        QVERIFY(!statusesOf("GET").isEmpty());
        // The pattern keeps every entry that does not start with 200, so the filtered list has to
        // be empty. The check before it makes sure that there were requests at all.
        QCOMPARE(statusesOf("GET").filter(QRegularExpression("^(?!200 )")), QStringList());
    }

    void insecureCertificateFailsTheRun_data()
    {
        QTest::addColumn<TestCertificates::Kind>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("self-signed") << TestCertificates::Kind::SelfSigned
                                     << "The certificate is self-signed, and untrusted";
        QTest::newRow("expired") << TestCertificates::Kind::Expired << "The certificate has expired";
        QTest::newRow("wrong host") << TestCertificates::Kind::WrongHost
                                    << "The host name did not match any of the valid hosts for this certificate";
    }

    void insecureCertificateFailsTheRun()
    {
        QFETCH(TestCertificates::Kind, kind);
        QFETCH(QString, reason);
        CHECKED(startServer(kind));
        app = std::make_unique<AppHarness>(nginx->tlsBaseUrl(), site.target());
        // Called only to take away the messages of the start, so that the next call gives those of
        // the index run.
        app->newMessages();
        // True is expected here although the run fails; the failure shows in the messages and in
        // the disabled button.
        QVERIFY(app->index());
        const QStringList messages = app->newMessages();
        const QString insecure = QStringLiteral("Error: The connection to 127.0.0.1 is not secure: ");
        const QStringList reports = messages.filter(insecure);
        QVERIFY2(!reports.isEmpty(), qPrintable(messages.join('\n')));
        QVERIFY2(reports.first().contains(reason) && reports.first().endsWith('.'), qPrintable(reports.first()));
        // Its own line, right before the usual report of a failed download.
        const int at = messages.indexOf(reports.first());
        // value() gives an empty string when the report is the last message, so a missing line
        // fails the comparison instead of reading past the list.
        QCOMPARE(messages.value(at + 1), QStringLiteral("Error : 0 - ."));
        QVERIFY(messages.contains(IndexFailure));
        QVERIFY(!app->button("NextButton")->isEnabled());
        QCOMPARE(snapshot(site.target()), (QMap<QString, QByteArray>()));
        // The handshake failed, so nginx never saw a request.
        QCOMPARE(statusesOf("GET"), QStringList());
    }

    // Over HTTP/2 a connection carries many downloads at once: with one download at once
    // allowed, slowly sent files still travel side by side, over that one connection.
    void http2CarriesManyDownloadsOverOneConnection()
    {
        // A folder of its own, so that the collection shared by the other tests stays as it is.
        const QString root = site.path() + "/served-h2";
        Package slow{"Slow", {}};
        // Each part is filled with a letter of its own, from a to l, so no two parts have the same
        // content.
        for (int i = 0; i < 12; ++i)
            slow.files << qMakePair(QStringLiteral("part%1.obj").arg(i), QByteArray(24 * 1024, char('a' + i)));
        QVERIFY(NginxSite::publish(root, {slow}));
        nginx = std::make_unique<NginxServer>(root);
        QVERIFY2(nginx->setTls(certificates, TestCertificates::Kind::Trusted), qPrintable(certificates.errorString()));
        nginx->setHttp2(true);
        // Each file takes a second and a half to send: long enough that downloads one after
        // another cannot look as if they overlapped.
        nginx->setRateLimit("16k");
        QVERIFY2(nginx->start(), qPrintable(nginx->errorString()));
        // With this limit, downloads on separate HTTP/1.1 connections could not overlap. It is
        // stored before the program is made and removed after the update, as stored settings
        // outlive the test.
        QSettings(SettingsKeys::Organisation, SettingsKeys::Application).setValue(SettingsKeys::DownloadsAtOnce, 1);

        app = std::make_unique<AppHarness>(nginx->tlsBaseUrl(), site.target());
        CHECKED(app->verifyFullUpdate());
        QSettings(SettingsKeys::Organisation, SettingsKeys::Application).remove(SettingsKeys::DownloadsAtOnce);

        QList<NginxServer::Request> downloads;
        // Leaves out what the run requests besides the twelve parts, since those requests would
        // blur the count of connections and overlaps.
        for (const NginxServer::Request &request : nginx->requests())
            if (request.method == "GET" && request.path.startsWith("/package/Slow/part"))
                downloads << request;
        QCOMPARE(downloads.size(), slow.files.size());
        QSet<qint64> connections;
        int overlapping = 0;
        for (const NginxServer::Request &request : downloads) {
            connections.insert(request.connection);
            // Two downloads overlap when each began before the other ended: 0 to 1500 and 100 to
            // 1600 do, 0 to 1500 and 1500 to 3000 do not. A pair counts twice, which does not
            // matter as only more than zero is asked for.
            for (const NginxServer::Request &other : downloads)
                if (&other != &request && other.began < request.ended && request.began < other.ended)
                    ++overlapping;
        }
        QCOMPARE(connections.size(), 1);
        QVERIFY2(overlapping > 0, "the downloads went one after another");
    }

    void redirectFromHttpToHttpsIsFollowed()
    {
        CHECKED(startServer(TestCertificates::Kind::Trusted, NginxServer::Redirect::PlainToTls));
        CHECKED(indexAndUpdateAll(nginx->baseUrl()));
        // Without a 301 among the answers the run would not have met the redirect, and its success
        // would prove nothing about it.
        QVERIFY(!statusesOf("GET").filter(QRegularExpression("^301 ")).isEmpty());
    }

    void redirectFromHttpsToHttpIsRefused()
    {
        CHECKED(startServer(TestCertificates::Kind::Trusted, NginxServer::Redirect::TlsToPlain));
        app = std::make_unique<AppHarness>(nginx->tlsBaseUrl(), site.target());
        app->newMessages();
        QVERIFY(app->index());
        const QStringList messages = app->newMessages();
        // The redirect's status alone would not tell why it was not followed.
        QVERIFY2(messages.contains(QStringLiteral("Error : 301 - Moved Permanently: Insecure redirect.")),
                 qPrintable(messages.join('\n')));
        QVERIFY(messages.contains(IndexFailure));
        QCOMPARE(snapshot(site.target()), (QMap<QString, QByteArray>()));
        // Only the refused answers: nothing was fetched from the plain port.
        const QStringList answered = statusesOf("GET");
        // An empty list would also pass the next comparison, so it is ruled out first.
        QVERIFY(!answered.isEmpty());
        QCOMPARE(answered.filter(QRegularExpression("^(?!301 )")), QStringList());
    }
};

VIREO_TEST_MAIN(TestHttps)
#include "tst_https.moc"
