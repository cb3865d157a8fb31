/*
 * Drives a scripted local HTTP server with a real client and checks both what it sends and what it
 * records. Each test gets a newly started server from init() over a directory tree that all tests
 * share. Requests take one of two ways: fetch() goes through the transport and copies the finished
 * reply into a plain record, while exchange() writes raw bytes to a socket and collects the raw
 * answer. The transfer timeout is shared state in RequestPolicy, which get() sets before each
 * request and cleanup() puts back.
 */
#include "httptestserver.h"
#include "netreply.h"
#include "nettransport.h"
#include "requestpolicy.h"
#include "testprofile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <memory>

// Lets a scripted answer be a column of a data table, as in brokenAnswersEndInAnError_data().
Q_DECLARE_METATYPE(HttpTestServer::Response)

namespace {

// Long enough for any answer of a test that does not wait for a timeout on purpose.
constexpr int DefaultTimeoutMs = 30000;

// Holds copies of the reply's values, so a test can look at them after the reply has been
// scheduled for deletion.
struct Fetched
{
    // False if the wait in fetch() ran out. The other fields then show an exchange still under
    // way, so tests check this one before them.
    bool finished = false;
    // A 2xx answer that arrived whole.
    bool succeeded = false;
    NetReply::Error error = NetReply::Error::None;
    int status = 0;
    QByteArray reason;
    QByteArray body;
};

// The size is also the seed: the same size gives the same bytes on every run, so a failure can be
// repeated. Leaving the array uninitialized is fine because the loop writes each byte, with values
// from 0 to 255.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(size);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

} // namespace

class TestHttpTestServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void servesFilesByteForByte_data();
    void servesFilesByteForByte();
    void answersStatusAndReason_data();
    void answersStatusAndReason();
    void redirectsWithLocation();
    void brokenAnswersEndInAnError_data();
    void brokenAnswersEndInAnError();
    void delaysTheAnswer_data();
    void delaysTheAnswer();
    void recordsRequestsInOrderAndAnswersOnceOnly();
    void asksTheHandlerFirst();
    void servesParallelRequests();
    void parsesRawRequests_data();
    void parsesRawRequests();
    void survivesClientLeavingMidBody();
    void stopEndsStalledConnections();

private:
    QString root() const { return workDir.path() + QStringLiteral("/www"); }
    void writeFile(const QString &path, const QByteArray &content) const;
    // The reply belongs to the caller, who ends with deleteLater() after reading it.
    NetReply *get(const QString &relativeUrl, int transferTimeoutMs = DefaultTimeoutMs);
    Fetched fetch(const QString &relativeUrl, int transferTimeoutMs = DefaultTimeoutMs);
    // The answer comes back through a pointer because the QTRY macros used inside contain a plain
    // return and need a void function.
    void exchange(const QByteArrayList &pieces, QByteArray *answer);

    QTemporaryDir workDir;
    NetTransport transport;
    std::unique_ptr<HttpTestServer> server;
    // Holds both CRLF and a bare LF, so a conversion of line endings on the way would change it.
    // Its 14 bytes are also the measure for a cut answer in brokenAnswersEndInAnError().
    const QByteArray presentContent = "present\r\nfile\n";
    const QByteArray otherContent = "other file";
};

void TestHttpTestServer::initTestCase()
{
    QVERIFY(workDir.isValid());
    writeFile(root() + "/package/present.txt", presentContent);
    writeFile(root() + "/package/other.dat", otherContent);
    // Lies beside "www", one level above the root, where "/../secret.txt" would lead. As the file
    // really exists, a 404 for that path shows that the server refused to leave its root.
    writeFile(workDir.path() + "/secret.txt", "outside the root");
}

void TestHttpTestServer::init()
{
    // A new server for each test means that no scripted answer, handler or recorded request is
    // carried over from the one before.
    server = std::make_unique<HttpTestServer>();
    QVERIFY(server->start());
    server->setRoot(root());
}

void TestHttpTestServer::cleanup()
{
    server.reset();
    // Tests shorten the timeout to as little as 100 ms, and the setting would otherwise outlast
    // them.
    RequestPolicy::setTransferTimeout(std::chrono::milliseconds(DefaultTimeoutMs));
}

void TestHttpTestServer::writeFile(const QString &path, const QByteArray &content) const
{
    // Missing parent directories are created, so names such as "Boeing 737/vireo-info.info" can be
    // written directly. An existing file is replaced.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
}

NetReply *TestHttpTestServer::get(const QString &relativeUrl, int transferTimeoutMs)
{
    // The transport takes the timeout as the request is sent.
    RequestPolicy::setTransferTimeout(std::chrono::milliseconds(transferTimeoutMs));
    NetRequest request;
    // The base URL already ends in a slash, so relative URLs are given without one. QUrl escapes
    // what a URL may not hold: "package/My Pack" is requested as "package/My%20Pack".
    request.url = QUrl(server->baseUrl() + relativeUrl);
    return transport.get(request);
}

Fetched TestHttpTestServer::fetch(const QString &relativeUrl, int transferTimeoutMs)
{
    NetReply *reply = get(relativeUrl, transferTimeoutMs);
    Fetched fetched;
    // Read as it arrives: the reply holds only so much for its reader before it stops reading.
    connect(reply, &NetReply::readyRead, reply, [reply, &fetched] { fetched.body += reply->readAll(); });
    // Waiting runs the event loop, without which nothing would arrive. The 10 seconds are shorter
    // than DefaultTimeoutMs, so a reply that hangs under the default timeout comes back as
    // unfinished, while the shorter timeouts that tests pass can still end it with an error.
    fetched.finished = QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000);
    fetched.succeeded = RequestPolicy::succeeded(reply);
    fetched.error = reply->error();
    fetched.status = reply->status();
    fetched.reason = reply->reasonPhrase();
    // Takes what was left in the reply after the last readyRead was handled.
    fetched.body += reply->readAll();
    reply->deleteLater();
    return fetched;
}

// Sends the pieces one by one over a connection of its own and keeps what arrives until the
// server closes it: the server then sees requests split anywhere, and the test sees answers the
// transport would not pass on as they are, such as a redirect.
void TestHttpTestServer::exchange(const QByteArrayList &pieces, QByteArray *answer)
{
    QTcpSocket client;
    connect(&client, &QTcpSocket::readyRead, this, [&] { *answer += client.readAll(); });
    client.connectToHost(QHostAddress::LocalHost, server->port());
    // Waits until the server has accepted the client. The count of 1 holds while nothing else is
    // connected to this server, so a connection kept open by an earlier fetch() in the same test
    // would make it fail.
    QTRY_COMPARE(server->openConnections(), 1);

    for (const QByteArray &piece : pieces) {
        // Flushing and running the event loop after each piece gives the server a chance to read
        // it before the next one, so that its parser meets incomplete requests.
        client.write(piece);
        client.flush();
        QCoreApplication::processEvents();
    }
    // The server has to be the one that closes. The last request must therefore lead to that, by
    // "Connection: close", by HTTP/1.0 or by being malformed; otherwise the wait runs out and the
    // test fails.
    QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
    *answer += client.readAll();
}

void TestHttpTestServer::servesFilesByteForByte_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    // The explicit length of 7 keeps the bytes behind the embedded zero, where a C string would
    // end after the "a".
    QTest::newRow("binary content") << "mtl.dat" << QByteArray("a\0b\r\nc\xff", 7);
    QTest::newRow("name with a space") << "Boeing 737/vireo-info.info" << QByteArray("info");
    QTest::newRow("non-ASCII UTF-8 name") << QStringLiteral("Flügel Ω.txt") << QByteArray("wing");
    QTest::newRow("empty file") << "empty.txt" << QByteArray();
    // 3145745 bytes: the 17 beyond three mebibytes leave a short rest after chunks of a power of
    // two, so a lost or padded tail would show.
    QTest::newRow("several chunks") << "big.bin" << randomBytes(3 * 1024 * 1024 + 17);
}

void TestHttpTestServer::servesFilesByteForByte()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    writeFile(root() + "/package/" + name, content);

    const Fetched fetched = fetch("package/" + name);

    QVERIFY(fetched.finished);
    QCOMPARE(fetched.error, NetReply::Error::None);
    QCOMPARE(fetched.status, 200);
    // The sizes are compared first because two numbers make a readable failure. The contents are
    // checked with QVERIFY, which does not print megabytes of bytes.
    QCOMPARE(fetched.body.size(), content.size());
    QVERIFY(fetched.body == content);
    // The recorded path is the decoded one: a space or an "ü" appears as itself and not as its
    // percent escape.
    QCOMPARE(server->requests().last().path, "/package/" + name);
}

void TestHttpTestServer::answersStatusAndReason_data()
{
    QTest::addColumn<QString>("scriptedPath");
    QTest::addColumn<int>("scriptedCode");
    QTest::addColumn<QByteArray>("scriptedReason");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("reason");

    // An empty scripted path means that nothing is scripted, so this row and the next show the
    // server's own answer.
    QTest::newRow("missing file") << QString() << 0 << QByteArray() << "package/missing.txt" << 404
                                  << QByteArray("Not Found");
    QTest::newRow("directory") << QString() << 0 << QByteArray() << "package/" << 404
                               << QByteArray("Not Found");
    QTest::newRow("scripted over an existing file")
        << "/package/present.txt" << 500 << QByteArray("Internal Server Error")
        << "package/present.txt" << 500 << QByteArray("Internal Server Error");
    // This row and the next send the same escaped request. One script is stored under "My%20Pack"
    // and the other under "My Pack", and both have to be found.
    QTest::newRow("scripted by the raw path")
        << "/package/My%20Pack/vireo-info.info" << 503 << QByteArray("Service Unavailable")
        << "package/My Pack/vireo-info.info" << 503 << QByteArray("Service Unavailable");
    QTest::newRow("scripted by the decoded path")
        << "/package/My Pack/vireo-info.info" << 403 << QByteArray("Forbidden")
        << "package/My Pack/vireo-info.info" << 403 << QByteArray("Forbidden");
}

void TestHttpTestServer::answersStatusAndReason()
{
    QFETCH(QString, scriptedPath);
    QFETCH(int, scriptedCode);
    QFETCH(QByteArray, scriptedReason);
    QFETCH(QString, requested);
    QFETCH(int, code);
    QFETCH(QByteArray, reason);
    if (!scriptedPath.isEmpty())
        server->setResponse(scriptedPath, HttpTestServer::Response::status(scriptedCode, scriptedReason));

    const Fetched fetched = fetch(requested);

    QVERIFY(fetched.finished);
    // For an answer such as 404 that arrived whole, success is judged by the status, so the test
    // does not depend on what error() says.
    QVERIFY(!fetched.succeeded);
    QCOMPARE(fetched.status, code);
    QCOMPARE(fetched.reason, reason);
}

void TestHttpTestServer::redirectsWithLocation()
{
    const QString target = server->baseUrl() + "package/other.dat";
    server->setResponse("/package/moved.dat", HttpTestServer::Response::redirect(target));

    QByteArray answer;
    exchange({"GET /package/moved.dat HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"}, &answer);
    // A failed check inside exchange() returns from there alone, so the test has to stop itself
    // before it reads an incomplete answer.
    if (QTest::currentTestFailed())
        return;

    // If the blank line is missing, indexOf() gives -1 and bodyStart becomes 3, which the next
    // check turns down. Otherwise the head includes the blank line, so even its last header is
    // followed by the "\r\n" searched for below.
    const int bodyStart = answer.indexOf("\r\n\r\n") + 4;
    QVERIFY2(bodyStart > 4, answer.constData());
    const QByteArray head = answer.left(bodyStart);
    QVERIFY2(head.startsWith("HTTP/1.1 301 Moved Permanently\r\n"), head.constData());
    QVERIFY2(head.contains("\r\nLocation: " + target.toUtf8() + "\r\n"), head.constData());
    QVERIFY(answer.mid(bodyStart).contains("<a href=\"" + target.toUtf8() + "\">"));
}

void TestHttpTestServer::brokenAnswersEndInAnError_data()
{
    QTest::addColumn<HttpTestServer::Response>("response");

    // Five of the 14 bytes are sent before the connection ends, so the client can notice that the
    // body is too short.
    QTest::newRow("cut body") << HttpTestServer::Response::cutOff(5);
    QTest::newRow("closed without answer") << HttpTestServer::Response::closeWithoutAnswer();
    QTest::newRow("stall ended by the client's timeout") << HttpTestServer::Response::stall();
}

void TestHttpTestServer::brokenAnswersEndInAnError()
{
    QFETCH(HttpTestServer::Response, response);
    server->setResponse("/package/present.txt", response);

    // The 300 ms matter for the stalled answer, which ends by the client's timeout. The other two
    // end when the server closes.
    const Fetched fetched = fetch("package/present.txt", 300);

    QVERIFY(fetched.finished);
    QVERIFY(fetched.error != NetReply::Error::None);
    QVERIFY(fetched.body.size() < presentContent.size());
    // The server learns of a client that left a little later, so the count is waited for and not
    // read once.
    QTRY_COMPARE(server->openConnections(), 0);
}

// The answer is held back for 600 ms: a timeout of 5000 ms outlasts it, one of 100 ms does not.
void TestHttpTestServer::delaysTheAnswer_data()
{
    QTest::addColumn<int>("transferTimeoutMs");
    QTest::addColumn<bool>("arrives");

    QTest::newRow("client waits long enough") << 5000 << true;
    QTest::newRow("client gives up first") << 100 << false;
}

void TestHttpTestServer::delaysTheAnswer()
{
    QFETCH(int, transferTimeoutMs);
    QFETCH(bool, arrives);
    HttpTestServer::Response delayed = HttpTestServer::Response::body("late");
    delayed.delayMs = 600;
    server->setResponse("/late.txt", delayed);

    const Fetched fetched = fetch("late.txt", transferTimeoutMs);

    QVERIFY(fetched.finished);
    // Compares two truth values, so the row where the client gives up demands an error and does
    // not merely allow one.
    QCOMPARE(fetched.error == NetReply::Error::None, arrives);
    QCOMPARE(fetched.body, arrives ? QByteArray("late") : QByteArray());
}

void TestHttpTestServer::recordsRequestsInOrderAndAnswersOnceOnly()
{
    QSignalSpy received(server.get(), &HttpTestServer::requestReceived);
    // One-time answers for a path queue up and are used in the order they were set. The request
    // for other.dat takes none of them, and once both are used the file is served again: 500, 200,
    // 502, 200.
    server->setResponseOnce("/package/present.txt",
                            HttpTestServer::Response::status(500, "Internal Server Error"));
    server->setResponseOnce("/package/present.txt", HttpTestServer::Response::status(502, "Bad Gateway"));

    QList<int> codes;
    for (const QString &path : {"package/present.txt", "package/other.dat", "package/present.txt",
                                "package/present.txt"})
        codes.append(fetch(path).status);

    QCOMPARE(codes, (QList<int>{500, 200, 502, 200}));
    const QStringList expected{"/package/present.txt", "/package/other.dat", "/package/present.txt",
                               "/package/present.txt"};
    QCOMPARE(server->requestedPaths(), expected);
    QCOMPARE(received.count(), 4);
    // The signal's first argument is the path, in the same form as in requestedPaths().
    QCOMPARE(received.at(1).at(0).toString(), expected.at(1));
    const HttpTestServer::Request first = server->requests().first();
    QCOMPARE(first.method, QByteArray("GET"));
    QCOMPARE(first.header("host"), QByteArray("127.0.0.1:") + QByteArray::number(server->port()));

    server->clearRequests();
    QVERIFY(server->requestedPaths().isEmpty());
}

// Goes down the order in which an answer is chosen: the handler, then a scripted response, then
// the file. Each layer is taken away in turn and the one below must appear unchanged.
void TestHttpTestServer::asksTheHandlerFirst()
{
    server->setResponse("/package/present.txt", HttpTestServer::Response::status(500, "Internal Server Error"));
    server->setHandler([](const HttpTestServer::Request &request) -> std::optional<HttpTestServer::Response> {
        if (request.path.endsWith(".txt"))
            return HttpTestServer::Response::status(418, "I'm a teapot");
        // An empty optional passes the request on, so other.dat is still served from its file.
        return std::nullopt;
    });

    QCOMPARE(fetch("package/present.txt").status, 418);
    QCOMPARE(fetch("package/other.dat").body, otherContent);
    server->setHandler({});
    QCOMPARE(fetch("package/present.txt").status, 500);
    server->clearResponses();
    QCOMPARE(fetch("package/present.txt").body, presentContent);
}

void TestHttpTestServer::servesParallelRequests()
{
    // A default response with nothing but a delay still serves the file, as the comparison with
    // presentContent below shows.
    HttpTestServer::Response delayed;
    delayed.delayMs = 100;
    server->setResponse("/package/present.txt", delayed);

    QList<NetReply *> replies;
    // Odd numbers ask for the delayed file and even ones for the other, six of each, so quick and
    // slow answers mix. The same parity picks the expected content below.
    for (int i = 0; i < 12; ++i)
        replies.append(get(i % 2 ? "package/present.txt" : "package/other.dat"));
    QTRY_VERIFY(std::all_of(replies.cbegin(), replies.cend(),
                            [](const NetReply *reply) { return reply->isFinished(); }));

    for (int i = 0; i < replies.size(); ++i) {
        QCOMPARE(replies[i]->error(), NetReply::Error::None);
        // Nobody reads while these replies arrive. That works because the bodies are a few bytes
        // long; large ones need a reader, as in fetch().
        QCOMPARE(replies[i]->readAll(), i % 2 ? presentContent : otherContent);
        replies[i]->deleteLater();
    }
    QCOMPARE(server->requests().size(), 12);
    // More than one connection is still open after the answers, so the requests did not all share
    // a single one.
    QVERIFY(server->openConnections() > 1);
}

void TestHttpTestServer::parsesRawRequests_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QByteArrayList>("bodies");

    // The second piece holds the end of one request and the start of the next, so the server must
    // keep what it read beyond the first blank line.
    QTest::newRow("two requests split inside their headers, the second closing")
        << QByteArrayList{"GET /package/present.txt HT",
                          "TP/1.1\r\nHost: a\r\n\r\nGET /package/other.dat HTTP/1.1\r\nHo",
                          "st: a\r\nConnection: close\r\n\r\n"}
        << QList<int>{200, 200} << QByteArrayList{presentContent, otherContent};
    // The body of 4 bytes is split into "ab" and "cd", and the next request follows without a
    // separator. Skipping too few or too many bytes would spoil its method.
    QTest::newRow("request body skipped before the next request")
        << QByteArrayList{"GET /package/present.txt HTTP/1.1\r\nContent-Length: 4\r\n\r\nab",
                          "cdGET /package/other.dat HTTP/1.1\r\nConnection: close\r\n\r\n"}
        << QList<int>{200, 200} << QByteArrayList{presentContent, otherContent};
    QTest::newRow("HTTP/1.0 closes after the answer")
        << QByteArrayList{"GET /package/other.dat HTTP/1.0\r\n\r\n"} << QList<int>{200}
        << QByteArrayList{otherContent};
    // Refused with the same 404 and body as a missing file. The row after it sends the dots as
    // escapes, in small and capital letters, so the path has to be checked after decoding.
    QTest::newRow("dot-dot climbing out of the root")
        << QByteArrayList{"GET /../secret.txt HTTP/1.0\r\n\r\n"} << QList<int>{404}
        << QByteArrayList{"Not Found"};
    QTest::newRow("encoded dot-dot climbing out of the root")
        << QByteArrayList{"GET /%2e%2E/secret.txt HTTP/1.0\r\n\r\n"} << QList<int>{404}
        << QByteArrayList{"Not Found"};
    // No header asks for closing here, yet exchange() waits for it: the server has to close by
    // itself after a 400.
    QTest::newRow("malformed request line")
        << QByteArrayList{"NONSENSE\r\n\r\n"} << QList<int>{400} << QByteArrayList{"Bad Request"};
}

void TestHttpTestServer::parsesRawRequests()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(QList<int>, codes);
    QFETCH(QByteArrayList, bodies);
    QByteArray answer;
    exchange(pieces, &answer);
    if (QTest::currentTestFailed())
        return;

    QList<int> answeredCodes;
    // The raw answer holds several responses in a row, so the status lines are picked out by
    // pattern. This works because the expected bodies contain no such text.
    QRegularExpressionMatchIterator statusLines =
        QRegularExpression("HTTP/1\\.1 (\\d{3}) ").globalMatch(QString::fromLatin1(answer));
    while (statusLines.hasNext())
        answeredCodes.append(statusLines.next().captured(1).toInt());
    QCOMPARE(answeredCodes, codes);
    int position = 0;
    for (const QByteArray &body : bodies) {
        // Each search starts where the previous body was found, so the bodies have to appear in
        // the order of their requests.
        position = answer.indexOf(body, position);
        QVERIFY2(position >= 0, body.constData());
    }
    // A request body left unread would be taken for the start of the next request.
    for (const HttpTestServer::Request &request : server->requests())
        QCOMPARE(request.method, QByteArray("GET"));
    QTRY_COMPARE(server->openConnections(), 0);
}

void TestHttpTestServer::survivesClientLeavingMidBody()
{
    QFile big(root() + "/package/huge.bin");
    QVERIFY(big.open(QIODevice::WriteOnly));
    // Resizing gives the file its 64 MiB without writing them from the test. The size makes sure
    // that the server is still sending when the client leaves.
    QVERIFY(big.resize(64 * 1024 * 1024));
    big.close();

    NetReply *reply = get("package/huge.bin");
    // Aborts at the first bytes, in the middle of the body. The error expected for this is
    // Cancelled, unlike a connection that broke.
    connect(reply, &NetReply::readyRead, reply, &NetReply::abort);
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->error(), NetReply::Error::Cancelled);
    reply->deleteLater();
    QTRY_COMPARE(server->openConnections(), 0);

    // A request after the aborted one shows that the server itself goes on working, not just that
    // it dropped the connection.
    QCOMPARE(fetch("package/present.txt").body, presentContent);
    QVERIFY(big.remove());
}

void TestHttpTestServer::stopEndsStalledConnections()
{
    server->setResponse("/package/present.txt", HttpTestServer::Response::stall());
    // Created before the request is sent, so the signal cannot be missed.
    QSignalSpy received(server.get(), &HttpTestServer::requestReceived);
    NetReply *reply = get("package/present.txt");
    // Stopping must wait until the request has arrived, or there would be no stalled connection to
    // end.
    QVERIFY(received.wait());
    QCOMPARE(server->openConnections(), 1);

    server->stop();

    // Compared at once, without waiting: the connections have to be gone by the time stop()
    // returns.
    QCOMPARE(server->openConnections(), 0);
    // The wait is far shorter than the 30 seconds of the transfer timeout, so it is the closed
    // connection that ends the reply.
    QTRY_VERIFY(reply->isFinished());
    QVERIFY(reply->error() != NetReply::Error::None);
    reply->deleteLater();
}

// The moc output is included below because the class with Q_OBJECT is declared in a source file
// and not in a header.
VIREO_TEST_MAIN(TestHttpTestServer)
#include "tst_httptestserver.moc"
