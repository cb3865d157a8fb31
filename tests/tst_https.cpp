// The program against a real nginx over TLS: a whole index and update over https, certificates
// that must not be accepted, and the redirects between http and https. The test's authority is
// the one the program trusts, in place of the system's; no error is ever ignored.
#include "appharness.h"
#include "checked.h"
#include "collectionfixture.h"
#include "nginxserver.h"
#include "requestpolicy.h"
#include "settingskeys.h"
#include "testcertificates.h"
#include "testprofile.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using CollectionFixture::Package;
using CollectionFixture::readFile;
using CollectionFixture::snapshot;
using CollectionFixture::writeFile;

namespace {

// Both index files lie at the root of the served tree. publishedFiles() removes them by these
// names, so the names used for writing and for leaving out have to stay the same.
const QString IndexName = QStringLiteral("vireo-indexes.idx");
const QString DeleteIndexName = QStringLiteral("vireo-indexes-for-delete.idx");
const QString InfoName = QStringLiteral("vireo-info.info");
// These texts are looked up with QStringList::contains, which wants a line equal to the whole
// text. A message with words added before or after it would not be found.
const QString UpdateSuccess = QStringLiteral("Updating process is successfully done!");
const QString IndexFailure = QStringLiteral("Cannot get indexing successfully done!");

// The length of 10 is given because the bytes hold a zero: taken as a plain C string, the content
// would end after 8 bytes and the 0x00 and 0xff would be lost. The package name with spaces also
// makes the run depend on correct escaping in URLs.
const QList<Package> Collection{
    {"Boeing 737 Vireo", {{"obj/b738.obj", "A\n800\nOBJ\n"}, {"textures/b738.png", QByteArray("\x89PNG\r\n\x1a\n\0\xff", 10)}}},
    {"Regional", {{"crj/crj700.obj", QByteArray(70000, 'c')}, {"xsb_aircraft.txt", "OBJ8_AIRCRAFT CRJ7\n"}}},
};

} // namespace

// Lets the enum be a column of the data table and come back through QFETCH.
Q_DECLARE_METATYPE(TestCertificates::Kind)

class TestHttps : public QObject
{
    Q_OBJECT

    TestCertificates certificates;
    // Declared before the server and the application, so it is destroyed after them and the
    // directory outlives what uses it.
    QTemporaryDir workspace;
    std::unique_ptr<NginxServer> nginx;
    std::unique_ptr<AppHarness> app;

    // The served tree is built once in initTestCase(), while the target is emptied before each
    // test in init().
    QString served() const { return workspace.path() + "/served"; }
    QString target() const { return workspace.path() + "/target"; }

    // A QVERIFY2 that fails here returns from this helper and not from the test, so the tests call
    // it inside CHECKED.
    void startServer(TestCertificates::Kind kind, NginxServer::Redirect redirect = NginxServer::Redirect::None)
    {
        QString certificate;
        QString key;
        QVERIFY2(certificates.server(kind, &certificate, &key), qPrintable(certificates.errorString()));
        // TLS and the redirect are set between construction and start(), so the server starts with
        // them in place.
        nginx = std::make_unique<NginxServer>(served());
        nginx->setTls(certificate, key);
        nginx->setRedirect(redirect);
        QVERIFY2(nginx->start(), qPrintable(nginx->errorString()));
    }

    // The expected content of the target after a complete update, read back from the served tree
    // and not built from Collection, so it holds what nginx really had to offer.
    QMap<QString, QByteArray> publishedFiles() const
    {
        QMap<QString, QByteArray> files = snapshot(served());
        files.remove(IndexName);
        files.remove(DeleteIndexName);
        // Information files are shown, not installed.
        for (const Package &package : Collection)
            files.remove(package.name + '/' + InfoName);
        return files;
    }

    // Indexing comes first, as the packages to select are known from it. Like startServer(), it
    // can return early on a failed check, so callers use CHECKED.
    void indexAndUpdateAll(const QString &base)
    {
        app = std::make_unique<AppHarness>(base, target());
        QVERIFY2(app->index(), qPrintable(app->messages().join('\n')));
        app->selectPackages();
        QVERIFY2(app->update(), qPrintable(app->messages().join('\n')));
        QVERIFY2(app->messages().contains(UpdateSuccess), qPrintable(app->messages().join('\n')));
        // Whole maps of path and content are compared: a missing file, an extra one or a single
        // changed byte fails the test.
        QCOMPARE(snapshot(target()), publishedFiles());
    }

    // Gives entries such as "301 /some/path", in the order of the server's request list. The space
    // after the number lets the tests select a status by a pattern at the start of the line.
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
        // Skipping here, in initTestCase(), skips all tests of the class and not just one.
        if (TestCertificates::executable().isEmpty() || NginxServer::executable().isEmpty())
            QSKIP("needs openssl and nginx");
        // make() has to come before authority() is read and before startServer() asks for a server
        // certificate.
        QVERIFY2(certificates.make(), qPrintable(certificates.errorString()));
        RequestPolicy::setCaCertificates(certificates.authority().toPem());

        QVERIFY(workspace.isValid());
        // nginx's workers may run as another user than the test.
        QVERIFY(QFile::setPermissions(workspace.path(), QFile::permissions(workspace.path()) | QFile::ReadOther
                                                            | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
        QVERIFY(QDir().mkpath(served()));
        // publish() returns the bytes of the index, which the next line stores. The information
        // files are written after that, so the index is finished before they exist on disk.
        const QByteArray index = CollectionFixture::publish(served(), Collection);
        QVERIFY(writeFile(served() + '/' + IndexName, index));
        // Empty but present: a request for it is answered with 200, where a missing file would
        // give a 404 and break the check that a whole run sees nothing but 200.
        QVERIFY(writeFile(served() + '/' + DeleteIndexName, QByteArray()));
        for (const Package &package : Collection)
            QVERIFY(writeFile(served() + '/' + package.name + '/' + InfoName, package.name.toUtf8() + "\r\n"));
    }

    void init()
    {
        // removeRecursively() also succeeds when the directory does not exist, as before the first
        // test.
        QVERIFY(QDir(target()).removeRecursively());
        QVERIFY(QDir().mkpath(target()));
    }

    void cleanup()
    {
        // The application goes before the server, so it is not left running against a server that
        // has disappeared.
        app.reset();
        nginx.reset();
    }

    void wholeRunOverHttpsPlacesThePublishedTree()
    {
        CHECKED(startServer(TestCertificates::Kind::Trusted));
        CHECKED(indexAndUpdateAll(nginx->tlsBaseUrl()));
        // Every request was answered with its file: no redirect, no error.
        QVERIFY(!statusesOf("GET").isEmpty());
        // The pattern keeps the lines that do not begin with "200 ", so "404 /x" would remain and
        // be shown on failure. An empty list would pass as well, hence the check before it that
        // there were requests at all.
        QCOMPARE(statusesOf("GET").filter(QRegularExpression("^(?!200 )")), QStringList());
    }

    // The reasons are matched as a part of the reported line, after the fixed text that names the
    // host.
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
        app = std::make_unique<AppHarness>(nginx->tlsBaseUrl(), target());
        // The result is dropped on purpose: it takes away earlier messages, so that the next call
        // returns those of the indexing run.
        app->newMessages();
        // True is expected even though the indexing fails, so the return value does not tell
        // success. The outcome has to be read from the messages.
        QVERIFY(app->index());
        const QStringList messages = app->newMessages();
        const QString insecure = QStringLiteral("Error: The connection to 127.0.0.1 is not secure: ");
        const QStringList reports = messages.filter(insecure);
        QVERIFY2(!reports.isEmpty(), qPrintable(messages.join('\n')));
        QVERIFY2(reports.first().contains(reason) && reports.first().endsWith('.'), qPrintable(reports.first()));
        // Its own line, right before the usual report of a failed download.
        const int at = messages.indexOf(reports.first());
        // value() gives an empty string past the end of the list, so a missing next line fails the
        // comparison and does not crash the test. The status is 0 because no HTTP answer came.
        QCOMPARE(messages.value(at + 1), QStringLiteral("Error : 0 - ."));
        QVERIFY(messages.contains(IndexFailure));
        QVERIFY(!app->button("NextButton")->isEnabled());
        QCOMPARE(snapshot(target()), (QMap<QString, QByteArray>()));
        // The handshake failed, so nginx never saw a request.
        QCOMPARE(statusesOf("GET"), QStringList());
    }

    // Over HTTP/2 a connection carries many downloads at once: with one download at once
    // allowed, slowly sent files still travel side by side, over that one connection.
    void http2CarriesManyDownloadsOverOneConnection()
    {
        // A root of its own keeps these files out of the tree that publishedFiles() reads for the
        // other tests.
        const QString root = workspace.path() + "/served-h2";
        Package slow{"Slow", {}};
        for (int i = 0; i < 12; ++i)
            slow.files << qMakePair(QStringLiteral("part%1.obj").arg(i), QByteArray(24 * 1024, char('a' + i)));
        QVERIFY(writeFile(root + '/' + IndexName, CollectionFixture::publish(root, {slow})));
        QVERIFY(writeFile(root + '/' + DeleteIndexName, QByteArray()));
        QString certificate;
        QString key;
        QVERIFY2(certificates.server(TestCertificates::Kind::Trusted, &certificate, &key),
                 qPrintable(certificates.errorString()));
        // startServer() is not used because this server needs another root, HTTP/2 and a rate
        // limit, all set before start().
        nginx = std::make_unique<NginxServer>(root);
        nginx->setTls(certificate, key);
        nginx->setHttp2(true);
        // Each file takes a second and a half to send: long enough that downloads one after
        // another cannot look as if they overlapped.
        nginx->setRateLimit("16k");
        QVERIFY2(nginx->start(), qPrintable(nginx->errorString()));
        // Stored before the harness is created, so the application finds the limit from its
        // beginning. It is removed after the update, to leave the default to later tests.
        QSettings(SettingsKeys::Organisation, SettingsKeys::Application).setValue(SettingsKeys::DownloadsAtOnce, 1);

        app = std::make_unique<AppHarness>(nginx->tlsBaseUrl(), target());
        QVERIFY2(app->index(), qPrintable(app->messages().join('\n')));
        app->selectPackages();
        QVERIFY2(app->update(), qPrintable(app->messages().join('\n')));
        QVERIFY2(app->messages().contains(UpdateSuccess), qPrintable(app->messages().join('\n')));
        QSettings(SettingsKeys::Organisation, SettingsKeys::Application).remove(SettingsKeys::DownloadsAtOnce);

        // The index requests are left out, so the count and the connections below concern the
        // package's files alone.
        QList<NginxServer::Request> downloads;
        for (const NginxServer::Request &request : nginx->requests())
            if (request.method == "GET" && request.path.startsWith("/package/Slow/part"))
                downloads << request;
        QCOMPARE(downloads.size(), slow.files.size());
        QSet<qint64> connections;
        int overlapping = 0;
        for (const NginxServer::Request &request : downloads) {
            connections.insert(request.connection);
            // Two downloads overlap if each began before the other ended. Spans 0 to 15 and 1 to
            // 16 overlap and are counted twice, once from either side; 0 to 15 and 15 to 30 do
            // not, as the comparison is strict.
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
        // Without this the test would also pass if the plain port had served the files itself.
        QVERIFY(!statusesOf("GET").filter(QRegularExpression("^301 ")).isEmpty());
    }

    void redirectFromHttpsToHttpIsRefused()
    {
        CHECKED(startServer(TestCertificates::Kind::Trusted, NginxServer::Redirect::TlsToPlain));
        app = std::make_unique<AppHarness>(nginx->tlsBaseUrl(), target());
        app->newMessages();
        QVERIFY(app->index());
        const QStringList messages = app->newMessages();
        // The redirect's status alone would not tell why it was not followed.
        QVERIFY2(messages.contains(QStringLiteral("Error : 301 - Moved Permanently: Insecure redirect.")),
                 qPrintable(messages.join('\n')));
        QVERIFY(messages.contains(IndexFailure));
        QCOMPARE(snapshot(target()), (QMap<QString, QByteArray>()));
        // Only the refused answers: nothing was fetched from the plain port.
        const QStringList answered = statusesOf("GET");
        QVERIFY(!answered.isEmpty());
        // Keeps the answers other than 301. A request that had followed the redirect and received
        // its file would show up here as a 200.
        QCOMPARE(answered.filter(QRegularExpression("^(?!301 )")), QStringList());
    }
};

VIREO_TEST_MAIN(TestHttps)
#include "tst_https.moc"
