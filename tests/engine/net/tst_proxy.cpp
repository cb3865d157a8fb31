// The program behind a real HTTP proxy (tinyproxy), found the way the system configures it: the
// http_proxy, https_proxy and no_proxy variables. The server has a name of its own, known to
// this process only, because requests for 127.0.0.1 never go through a proxy.
#include "appharness.h"
#include "checked.h"
#include "collectionfixture.h"
#include "netreply.h"
#include "nettransport.h"
#include "nginxserver.h"
#include "nginxsite.h"
#include "privatehosts.h"
#include "proxybypass.h"
#include "proxycredentials.h"
#include "requestpolicy.h"
#include "testcertificates.h"
#include "testprofile.h"
#include "tinyproxyserver.h"

#include <QApplication>
#include <QHostInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

using CollectionFixture::IndexName;
using CollectionFixture::Package;
using CollectionFixture::snapshot;

namespace {

// The certificate, the private hosts entry and the no_proxy rows all build on this name. A change
// of its domain also means changing the rows that spell out vireo.test or o.test.
const QString ServerName = QStringLiteral("csl.vireo.test");
const QString IndexFailure = QStringLiteral("Cannot get indexing successfully done!");
// Unset after each test, so that one test's proxy settings do not reach the next. The tests set
// no_proxy in lower case; the upper-case spelling is cleared along with it.
const QByteArray ProxyVariables[] = {"http_proxy", "https_proxy", "no_proxy", "NO_PROXY"};

const QList<Package> Collection{
    {"A320Family", {{"models/a320.obj", "A\n800\nOBJ\n"}, {"xsb_aircraft.txt", "OBJ8_AIRCRAFT A320\n"}}},
    {"Regional", {{"crj/crj700.obj", QByteArray(50000, 'c')}}},
};

// Filled by main before the test object exists and read by initTestCase, where an empty string
// means that the name was installed. That is why main puts in "unknown reason" when the install
// fails without giving one.
QString hostsProblem;

} // namespace

// The certificates, the site and nginx serve the whole run, while the proxy and the program are
// made anew by the tests that need them and dropped in cleanup. A test starts the proxy, sets the
// variables and then runs the program against serverBase(). What the proxy logged tells which way
// the requests went.
class TestProxy : public QObject
{
    Q_OBJECT

    TestCertificates certificates;
    NginxSite site;
    std::unique_ptr<NginxServer> nginx;
    std::unique_ptr<TinyproxyServer> proxy;
    // Kept as a member so that a test can still look at the program's buttons after
    // indexMessages() has returned.
    std::unique_ptr<AppHarness> app;
    QStringList askedProxies;

    // The server's address under its own name, plain or over TLS.
    QString serverBase(bool tls) const
    {
        const quint16 port = tls ? nginx->tlsPort() : nginx->port();
        return QStringLiteral("%1://%2:%3/package/").arg(tls ? "https" : "http", ServerName).arg(port);
    }

    void startProxy(const std::function<void(TinyproxyServer &)> &configure = {})
    {
        // The configuration is applied before start(), so the proxy comes up with its access rules
        // in place. A failing QVERIFY2 returns from this helper alone, so the tests call it
        // through CHECKED.
        proxy = std::make_unique<TinyproxyServer>();
        if (configure)
            configure(*proxy);
        QVERIFY2(proxy->start(), qPrintable(proxy->errorString()));
    }

    // Both variables name the proxy, as a desktop's proxy settings would.
    void useProxy(const QString &address)
    {
        qputenv("http_proxy", address.toUtf8());
        qputenv("https_proxy", address.toUtf8());
    }

    void indexAndUpdateAll(const QString &base)
    {
        // The whole target is compared with everything published, so a missing file, an extra one
        // and a changed one each fail.
        app = std::make_unique<AppHarness>(base, site.target());
        CHECKED(app->verifyFullUpdate());
        QCOMPARE(snapshot(site.target()), site.publishedFiles());
    }

    QStringList indexMessages(const QString &base)
    {
        // The result of the first newMessages() call is dropped, so the returned list starts with
        // the index run. QVERIFY cannot be used in a function that returns a value; a run that
        // does not end is therefore reported as a message, which the callers print when their
        // checks fail.
        app = std::make_unique<AppHarness>(base, site.target());
        app->newMessages();
        if (!app->index())
            return {QStringLiteral("the index run did not end")};
        return app->newMessages();
    }

    void provideCredentials(const QList<std::optional<RequestPolicy::ProxyLogin>> &answers)
    {
        // Answers are handed out in order, one for each question, and once they are used up the
        // provider declines. The list is shared because a std::function may be copied, and every
        // copy has to take from the same remaining answers. With one login in the list, a second
        // question gets nullopt and leaves a second entry in askedProxies.
        auto remaining = std::make_shared<QList<std::optional<RequestPolicy::ProxyLogin>>>(answers);
        RequestPolicy::setProxyCredentialsProvider([this, remaining](const QString &proxyName) {
            askedProxies << proxyName;
            return remaining->isEmpty() ? std::nullopt : remaining->takeFirst();
        });
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class, so a machine without root rights
        // or the needed programs reports no failures.
        if (!hostsProblem.isEmpty())
            QSKIP(qPrintable("needs a private /etc/hosts (run as root): " + hostsProblem));
        if (TinyproxyServer::executable().isEmpty() || NginxServer::executable().isEmpty()
            || TestCertificates::executable().isEmpty())
            QSKIP("needs tinyproxy, nginx and openssl");
        // Checks that Qt's own lookup sees the private hosts entry. For a failed lookup value(0)
        // gives a null address, so the comparison fails instead of reading past an empty list.
        QCOMPARE(QHostInfo::fromName(ServerName).addresses().value(0), QHostAddress(QHostAddress::LocalHost));

        // The name is set before the certificate is made, and the authority is given to
        // RequestPolicy so that the TLS rows can accept nginx's certificate.
        certificates.setServerName(ServerName);
        QVERIFY2(certificates.make(), qPrintable(certificates.errorString()));
        RequestPolicy::setCaCertificates(certificates.authority().toPem());

        QVERIFY(site.make());
        QVERIFY(NginxSite::publish(site.served(), Collection));
        nginx = std::make_unique<NginxServer>(site.served());
        QVERIFY2(nginx->setTls(certificates, TestCertificates::Kind::Trusted), qPrintable(certificates.errorString()));
        QVERIFY2(nginx->start(), qPrintable(nginx->errorString()));
    }

    void init()
    {
        // Tests compare the whole target folder, so files left by an earlier update would hide a
        // transfer that did not happen.
        QVERIFY(site.emptyTarget());
        askedProxies.clear();
    }

    void cleanup()
    {
        // The program goes before the proxy it may still be connected to.
        app.reset();
        proxy.reset();
        for (const QByteArray &variable : ProxyVariables)
            qunsetenv(variable.constData());
        // The provider may hold this object or a local variable of the test that has just ended,
        // so it must not stay installed.
        RequestPolicy::setProxyCredentialsProvider({});
    }

    void cleanupTestCase() { nginx.reset(); }

    void indexAndUpdateGoThroughTheProxy_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("expectedRequest");
        // A client sends a proxy the full URL for plain HTTP, but for HTTPS it names just the host
        // and port of the tunnel. The %1 is left for the port, which the test fills in to suit the
        // scheme.
        QTest::newRow("http") << false << "GET http://" + ServerName + ":%1/package/" + IndexName + " HTTP/1.1";
        QTest::newRow("https, tunnelled") << true << "CONNECT " + ServerName + ":%1 HTTP/1.1";
    }

    void indexAndUpdateGoThroughTheProxy()
    {
        QFETCH(bool, tls);
        QFETCH(QString, expectedRequest);
        CHECKED(startProxy());
        useProxy(proxy->address());
        CHECKED(indexAndUpdateAll(serverBase(tls)));
        const QString request = expectedRequest.arg(tls ? nginx->tlsPort() : nginx->port());
        QVERIFY2(proxy->requests().contains(request), qPrintable(proxy->requests().join('\n')));
        // Inside a tunnel the proxy cannot see paths, so the single files can be checked for plain
        // HTTP alone.
        if (!tls) {
            // Every file of the update came through the proxy too.
            for (const QString &file : site.publishedFiles().keys()) {
                // The request line holds the path percent-encoded, with its slashes kept. The
                // blank added behind it marks the end of the path, so a request for crj700.obj2
                // would not count as one for crj700.obj.
                const QString path = QString::fromUtf8(QUrl::toPercentEncoding(file, "/"));
                QVERIFY2(!proxy->requests().filter("/package/" + path + ' ').isEmpty(), qPrintable(file));
            }
        }
    }

    void noProxyDecidesWhichHostsBypassIt_data()
    {
        QTest::addColumn<QString>("noProxy");
        QTest::addColumn<bool>("bypassed");
        QTest::newRow("the exact name") << ServerName << true;
        QTest::newRow("its domain") << "vireo.test" << true;
        QTest::newRow("its domain with a dot") << ".vireo.test" << true;
        QTest::newRow("its domain with a star") << "*.vireo.test" << true;
        QTest::newRow("in a list") << "example.net, vireo.test" << true;
        QTest::newRow("every host") << "*" << true;
        QTest::newRow("another domain") << "example.net" << false;
        // The server's name does end in these characters, but the match would begin in the middle
        // of "vireo". An entry has to match whole labels.
        QTest::newRow("a name that only ends alike") << "o.test" << false;
    }

    void noProxyDecidesWhichHostsBypassIt()
    {
        QFETCH(QString, noProxy);
        QFETCH(bool, bypassed);
        CHECKED(startProxy());
        useProxy(proxy->address());
        qputenv("no_proxy", noProxy.toUtf8());
        const QStringList messages = indexMessages(serverBase(false));
        // The index run has to succeed in every row, because the server can be reached with and
        // without the proxy. The proxy's log alone then tells which way was taken.
        QVERIFY2(!messages.contains(IndexFailure) && app->button("NextButton")->isEnabled(),
                 qPrintable(messages.join('\n')));
        QCOMPARE(proxy->requests().isEmpty(), bypassed);
    }

    void bypassRules_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("noProxy");
        QTest::addColumn<bool>("bypassed");
        QTest::newRow("empty list") << "a.example" << "" << false;
        QTest::newRow("upper case") << "CSL.Example.NET" << "example.net" << true;
        QTest::newRow("trailing dot of the host") << "csl.example.net." << "example.net" << true;
        QTest::newRow("trailing dot of the entry") << "csl.example.net" << "example.net." << true;
        QTest::newRow("blanks between entries") << "b.example" << "a.example b.example" << true;
        QTest::newRow("empty entries") << "b.example" << ",, ,b.example," << true;
        // An entry that has nothing besides its dot must not be taken for the end of every name.
        QTest::newRow("lone dot") << "b.example" << "." << false;
        QTest::newRow("address") << "192.0.2.7" << "192.0.2.7" << true;
        // The entry is the beginning of this address as text, so a plain prefix comparison would
        // wrongly match.
        QTest::newRow("other address") << "192.0.2.70" << "192.0.2.7" << false;
    }

    void bypassRules()
    {
        QFETCH(QString, host);
        QFETCH(QString, noProxy);
        QFETCH(bool, bypassed);
        QCOMPARE(ProxyBypass::matches(host, noProxy), bypassed);
    }

    void proxyThatCannotBeUsedGivesTheProxyLine_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("tls");
        QTest::newRow("nothing listens") << "closed" << false;
        QTest::newRow("unknown proxy host") << "unknown" << false;
        QTest::newRow("tunnel refused") << "denying" << true;
    }

    void proxyThatCannotBeUsedGivesTheProxyLine()
    {
        QFETCH(QString, how);
        QFETCH(bool, tls);
        QString name;
        if (how == "closed") {
            // Listening for a moment yields a port number that was free. The socket closes at the
            // end of this block, so the program's connection to that port is refused.
            QTcpServer closing;
            QVERIFY(closing.listen(QHostAddress::LocalHost));
            name = QStringLiteral("127.0.0.1:%1").arg(closing.serverPort());
        } else if (how == "unknown") {
            // The .invalid domain is reserved and never resolves, so the failure comes from the
            // lookup of the proxy's name.
            name = QStringLiteral("proxy.vireo.invalid:3128");
        } else {
            CHECKED(startProxy([](TinyproxyServer &server) { server.denyEveryone(); }));
            name = QStringLiteral("127.0.0.1:%1").arg(proxy->port());
        }
        useProxy("http://" + name);
        const QStringList messages = indexMessages(serverBase(tls));
        const QString prefix = "Error: The proxy <" + name + "> could not be used: ";
        const QStringList lines = messages.filter(prefix);
        QVERIFY2(!lines.isEmpty(), qPrintable(messages.join('\n')));
        QVERIFY2(lines.first().startsWith(prefix) && lines.first().endsWith('.'), qPrintable(lines.first()));
        // Status 0 stands in the line right after the proxy's, as no HTTP status reached the
        // program. If there is no next line, value() gives an empty string and the comparison
        // fails.
        QCOMPARE(messages.value(messages.indexOf(lines.first()) + 1), QStringLiteral("Error : 0 - ."));
        QVERIFY(messages.contains(IndexFailure));
        QCOMPARE(snapshot(site.target()), (QMap<QString, QByteArray>()));
    }

    void proxyCredentialsComeFromTheProvider()
    {
        CHECKED(startProxy([](TinyproxyServer &server) { server.requireCredentials("pilot", "s3cret-word"); }));
        useProxy(proxy->address());
        // A single answer is provided on purpose: a second question would be declined and would
        // also show in askedProxies.
        provideCredentials({RequestPolicy::ProxyLogin{"pilot", "s3cret-word"}});
        CHECKED(indexAndUpdateAll(serverBase(false)));
        // Asked once for the whole session, though the index run and the update have their own
        // transports.
        QCOMPARE(askedProxies, QStringList({QStringLiteral("127.0.0.1:%1").arg(proxy->port())}));
    }

    void declinedCredentialsGiveTheProxyLine()
    {
        CHECKED(startProxy([](TinyproxyServer &server) { server.requireCredentials("pilot", "right"); }));
        useProxy(proxy->address());
        provideCredentials({std::nullopt});
        const QStringList messages = indexMessages(serverBase(false));
        const QString name = QStringLiteral("127.0.0.1:%1").arg(proxy->port());
        const QStringList lines = messages.filter("Error: The proxy <" + name + "> could not be used: ");
        QVERIFY2(!lines.isEmpty(), qPrintable(messages.join('\n')));
        // Here the proxy did answer, so its 407 and reason appear where an unreachable proxy gives
        // 0 and nothing.
        QCOMPARE(messages.value(messages.indexOf(lines.first()) + 1), QStringLiteral("Error : 407 - Proxy Authentication Required."));
        QVERIFY(messages.contains(IndexFailure));
        QVERIFY(askedProxies.contains(name));
    }

    // The transfer engine runs its transports on worker threads; the provider, a dialog in the
    // program, must still be asked on the application's thread while the worker waits.
    void workerManagersAskOnTheApplicationThread()
    {
        CHECKED(startProxy([](TinyproxyServer &server) { server.requireCredentials("pilot", "s3cret-word"); }));
        useProxy(proxy->address());
        QThread *askedOn = nullptr;
        RequestPolicy::setProxyCredentialsProvider([&askedOn](const QString &) {
            askedOn = QThread::currentThread();
            return std::optional<RequestPolicy::ProxyLogin>(RequestPolicy::ProxyLogin{"pilot", "s3cret-word"});
        });

        QThread worker;
        worker.start();
        // Made without a parent, since an object that has one cannot be moved to another thread.
        auto *context = new QObject;
        context->moveToThread(&worker);
        // -1 means still running. Success is stored as 200, and a failure as the reply's error
        // code, so that the comparison below shows which error it was.
        std::atomic<int> status{-1};
        const QUrl url(serverBase(false) + IndexName);
        // The context lives on the worker, so this call is queued and the transport and its reply
        // are created there.
        QMetaObject::invokeMethod(context, [context, url, &status] {
            auto *transport = new NetTransport(1, context);
            NetRequest request;
            request.url = url;
            NetReply *reply = transport->get(request);
            QObject::connect(reply, &NetReply::finished, context, [reply, &status] {
                status = RequestPolicy::succeeded(reply) ? 200 : int(reply->error());
                reply->deleteLater();
            });
        });
        // qWaitFor keeps the application thread's event loop running. The provider's question is
        // delivered through that loop, so a blocking wait here would leave both threads waiting
        // for each other.
        const bool finished = QTest::qWaitFor([&status] { return status != -1; }, 20000);
        // The context is deleted on its own thread, taking the transport with it, while the
        // worker's event loop still runs. The checks come after this teardown because an early
        // return would destroy a running QThread and leave callbacks pointing at status.
        QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
        worker.quit();
        worker.wait();
        QVERIFY(finished);
        QCOMPARE(status.load(), 200);
        QCOMPARE(askedOn, QCoreApplication::instance()->thread());
    }

    void credentialsDialogGivesWhatWasTyped()
    {
        ProxyCredentials dialog("proxy.example:3128");
        // The fields are found by object name, so renaming them in the dialog breaks this test.
        // The dialog is never shown; the key clicks go straight to the fields.
        auto *user = dialog.findChild<QLineEdit *>("user");
        auto *password = dialog.findChild<QLineEdit *>("password");
        QVERIFY(user && password);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QTest::keyClicks(user, "pilot");
        QTest::keyClicks(password, "s3cret");
        const RequestPolicy::ProxyLogin login = dialog.login();
        QCOMPARE(login.user, QStringLiteral("pilot"));
        QCOMPARE(login.password, QStringLiteral("s3cret"));
    }
};

int main(int argc, char *argv[])
{
    // Before any thread exists: the namespace is per thread until threads are made from this one.
    if (!PrivateHosts::install({ServerName}, &hostsProblem) && hostsProblem.isEmpty())
        hostsProblem = QStringLiteral("unknown reason");
    TestProfile profile;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestProxy test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_proxy.moc"
