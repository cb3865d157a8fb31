// The downloads' own HTTP/1.1 replies, against the in-process server and small raw servers of
// the test's own: what a reader sees of an answer must be what Qt's reply would show, connections
// are reused and a closed kept one is replaced, bodies come whole or fail, and abort() ends a
// reply at once.

#include "directhttpmanager.h"
#include "directhttpreply.h"
#include "httptestserver.h"
#include "requestpolicy.h"
#include "testprofile.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using Response = HttpTestServer::Response;

namespace {

struct Fetched
{
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray reason;
    QVector<QByteArray> signalOrder;
    bool direct = false;
    bool finished = false;
};

// Reads a reply as the downloads do: everything on readyRead, the rest at finished; or, as a
// reader that the rate limit holds back, all of it at finished.
Fetched fetch(QNetworkAccessManager &manager, const QUrl &url, qint64 readBufferSize = 0, bool readAtEnd = false)
{
    Fetched result;
    QNetworkReply *reply = manager.get(RequestPolicy::prepare(url));
    result.direct = qobject_cast<DirectHttpReply *>(reply) != nullptr;
    if (readBufferSize > 0)
        reply->setReadBufferSize(readBufferSize);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, [&] { result.signalOrder << "metaDataChanged"; });
    QObject::connect(reply, &QIODevice::readyRead, [&] {
        if (result.signalOrder.isEmpty() || result.signalOrder.last() != "readyRead")
            result.signalOrder << "readyRead";
        if (!readAtEnd)
            result.body += reply->readAll();
    });
    bool ended = false;
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        result.signalOrder << "finished";
        result.body += reply->readAll();
        ended = true;
    });
    result.finished = QTest::qWaitFor([&] { return ended; }, 10000);
    result.error = reply->error();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    reply->deleteLater();
    return result;
}

// A server that answers the requests it gets, on whatever connection, with its scripted answers
// in turn, byte for byte, so that framings and faults the in-process server never sends can be
// tried. An answer may close the connection after it; an empty one closes without answering.
class RawServer : public QObject
{
public:
    struct Answer
    {
        QByteArray bytes;
        bool closeAfter = false;
        // Sent on the same connection this long after the answer, as a faulty server may.
        QByteArray later = {};
        int laterMs = 0;
    };

    explicit RawServer(QList<Answer> script) : answers(std::move(script))
    {
        listener.listen(QHostAddress::LocalHost);
        connect(&listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = listener.nextPendingConnection()) {
                ++connections;
                connect(socket, &QIODevice::readyRead, socket, [this, socket] { serve(socket); });
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/f").arg(listener.serverPort())); }

    // Sends at once, past the event loop, on the connection that was answered last.
    void sendNow(const QByteArray &bytes)
    {
        lastAnswered->write(bytes);
        lastAnswered->flush();
    }

    int connections = 0;

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &pending = requests[socket];
        pending += socket->readAll();
        while (pending.contains("\r\n\r\n")) {
            pending = pending.mid(pending.indexOf("\r\n\r\n") + 4);
            const Answer answer = answers.value(served++);
            socket->write(answer.bytes);
            lastAnswered = socket;
            if (!answer.later.isEmpty())
                QTimer::singleShot(answer.laterMs, socket, [socket, later = answer.later] { socket->write(later); });
            if (answer.closeAfter || answer.bytes.isEmpty()) {
                socket->disconnectFromHost();
                return;
            }
        }
    }

    QTcpServer listener;
    QList<Answer> answers;
    QHash<QTcpSocket *, QByteArray> requests;
    QPointer<QTcpSocket> lastAnswered;
    int served = 0;
};

} // namespace

class TestDirectHttp : public QObject
{
    Q_OBJECT

    TestProfile profile;
    std::unique_ptr<HttpTestServer> server;

    QUrl fileUrl(const QString &name) const { return QUrl(server->baseUrl() + name); }

private slots:
    void init()
    {
        server = std::make_unique<HttpTestServer>();
        QVERIFY(server->start());
    }

    void cleanup() { server.reset(); }

    void redirectIsHandedToQt()
    {
        server->setResponse("/old", Response::redirect(server->baseUrl() + "new"));
        server->setResponse("/new", Response::body("moved content"));
        DirectHttpManager manager;
        const Fetched result = fetch(manager, fileUrl("old"), 1024 * 1024);
        QVERIFY(result.direct);
        QCOMPARE(result.error, QNetworkReply::NoError);
        QCOMPARE(result.status, 200);
        QCOMPARE(result.body, QByteArray("moved content"));
    }

    // Every answer is read by Qt's own reply and by ours: the reader must not see a difference.
    void answersReadAsQtReadsThem_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("closeAfter");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("error");
        // False where Qt reads the answer otherwise (said at the row): then only ours is held to
        // what the row expects.
        QTest::addColumn<bool>("sameAsQt");

        QTest::newRow("length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello") << false
                                << QByteArray("hello") << int(QNetworkReply::NoError) << true;
        QTest::newRow("chunked, with an extension and a trailer")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n"
                          "6\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n")
            << false << QByteArray("hello world") << int(QNetworkReply::NoError) << true;
        QTest::newRow("interim answer first")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok") << false
            << QByteArray("ok") << int(QNetworkReply::NoError) << true;
        QTest::newRow("until the connection closes")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\nall of it") << true << QByteArray("all of it")
            << int(QNetworkReply::NoError) << true;
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << QByteArray()
                                    << int(QNetworkReply::NoError) << true;
        QTest::newRow("not found")
            << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone") << false
            << QByteArray("gone") << int(QNetworkReply::ContentNotFoundError) << true;
        QTest::newRow("unavailable")
            << QByteArray("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n") << false
            << QByteArray() << int(QNetworkReply::ServiceUnavailableError) << true;
        QTest::newRow("cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf") << true
                                   << QByteArray("half") << int(QNetworkReply::RemoteHostClosedError) << true;
        QTest::newRow("chunked, cut short")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel") << true
            << QByteArray("hel") << int(QNetworkReply::RemoteHostClosedError) << true;
        QTest::newRow("closed without an answer") << QByteArray() << true << QByteArray()
                                                  << int(QNetworkReply::RemoteHostClosedError) << true;
        // HTTP allows a header to be repeated with the same value, also as one list. From the list
        // Qt reads no length and waits for the connection to close, which a kept one never does.
        QTest::newRow("same length twice")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nContent-Length: 6\r\n\r\nsix ok") << false
            << QByteArray("six ok") << int(QNetworkReply::NoError) << true;
        QTest::newRow("same length as a list")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 6, 6\r\n\r\nsix ok") << false
            << QByteArray("six ok") << int(QNetworkReply::NoError) << false;
        // The body is whole once the last chunk has come. Qt never ends its reply when nothing at
        // all follows the last chunk's size line, although it takes a close within the trailer.
        QTest::newRow("chunked, closed right after the last chunk")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n") << true
            << QByteArray("hello") << int(QNetworkReply::NoError) << false;
        // Its fields add nothing to the body; the connection is not used again.
        QByteArray endlessTrailer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n";
        while (endlessTrailer.size() < 100 * 1024)
            endlessTrailer += "X-Trailer: more\r\n";
        QTest::newRow("chunked, endless trailer") << endlessTrailer << false << QByteArray("ok")
                                                  << int(QNetworkReply::NoError) << true;
    }

    void answersReadAsQtReadsThem()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, closeAfter);
        QFETCH(QByteArray, body);
        QFETCH(int, error);
        QFETCH(bool, sameAsQt);
        const auto readWith = [&](QNetworkAccessManager &manager) {
            RawServer raw({{answer, closeAfter}});
            return fetch(manager, raw.url());
        };
        DirectHttpManager directManager;
        const Fetched direct = readWith(directManager);
        QVERIFY(direct.direct);
        QVERIFY(direct.finished);
        QCOMPARE(direct.body, body);
        QCOMPARE(int(direct.error), error);
        if (!sameAsQt)
            return;
        QNetworkAccessManager qtManager;
        const Fetched byQt = readWith(qtManager);
        QCOMPARE(direct.body, byQt.body);
        QCOMPARE(direct.error, byQt.error);
        QCOMPARE(direct.status, byQt.status);
        QCOMPARE(direct.reason, byQt.reason);
        QCOMPARE(direct.signalOrder, byQt.signalOrder);
    }

    // A reader that takes its time may find the connection closed before it has read the chunks
    // that came: as long as they end the body, it is whole.
    void chunkedBodyReadAfterTheClose_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("sameAsQt");
        const QByteArray head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n";
        QTest::newRow("whole") << head + "0\r\n\r\n" << QByteArray("hello world") << int(QNetworkReply::NoError) << true;
        QTest::newRow("with a trailer") << head + "0\r\nX-Trailer: 1\r\n\r\n" << QByteArray("hello world")
                                        << int(QNetworkReply::NoError) << true;
        // Qt never ends its reply here (see answersReadAsQtReadsThem).
        QTest::newRow("closed after the last chunk") << head + "0\r\n" << QByteArray("hello world")
                                                     << int(QNetworkReply::NoError) << false;
        QTest::newRow("cut in a chunk") << head.left(head.size() - 4) << QByteArray("hello wor")
                                        << int(QNetworkReply::RemoteHostClosedError) << true;
        // The trailer adds nothing to the body.
        QTest::newRow("cut in the trailer") << head + "0\r\nX-Trai" << QByteArray("hello world")
                                            << int(QNetworkReply::NoError) << true;
    }

    void chunkedBodyReadAfterTheClose()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, body);
        QFETCH(int, error);
        QFETCH(bool, sameAsQt);
        const auto readWith = [&](QNetworkAccessManager &manager) {
            RawServer raw({{answer, true}});
            return fetch(manager, raw.url(), 0, true);
        };
        DirectHttpManager directManager;
        const Fetched direct = readWith(directManager);
        QVERIFY(direct.finished);
        QCOMPARE(direct.body, body);
        QCOMPARE(int(direct.error), error);
        if (!sameAsQt)
            return;
        QNetworkAccessManager qtManager;
        const Fetched byQt = readWith(qtManager);
        QCOMPARE(direct.body, byQt.body);
        QCOMPARE(direct.error, byQt.error);
    }

    void brokenAnswersFail_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("no status line") << QByteArray("garbage\r\n\r\n");
        QTest::newRow("bad chunk size") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n");
        QTest::newRow("endless head") << "HTTP/1.1 200 OK\r\nX: " + QByteArray(100 * 1024, 'x');
        // Which of the lengths the server meant cannot be known. Qt takes the first of two headers,
        // and from a list it reads none and waits for the connection to close.
        QTest::newRow("differing lengths")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 7\r\n\r\nhello");
        QTest::newRow("differing lengths as a list")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5, 7\r\n\r\nhello");
    }

    void brokenAnswersFail()
    {
        QFETCH(QByteArray, answer);
        RawServer raw({{answer, false}});
        DirectHttpManager manager;
        const Fetched result = fetch(manager, raw.url());
        QVERIFY(result.finished);
        QCOMPARE(result.error, QNetworkReply::ProtocolFailure);
    }

    void connectionsAreKeptForTheNextRequest()
    {
        const QByteArray ok("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        RawServer raw({{ok}, {ok}, {ok}});
        DirectHttpManager manager;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(fetch(manager, raw.url()).body, QByteArray("ok"));
        QCOMPARE(raw.connections, 1);
    }

    // The server may close a kept connection just as the next request goes out on it: the
    // request is made once more on a new one, unseen by the reader.
    void closedKeptConnectionIsReplaced()
    {
        RawServer raw({{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst"},
                       {QByteArray(), true},
                       {"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecond"}});
        DirectHttpManager manager;
        QCOMPARE(fetch(manager, raw.url()).body, QByteArray("first"));
        const Fetched again = fetch(manager, raw.url());
        QCOMPARE(again.error, QNetworkReply::NoError);
        QCOMPARE(again.body, QByteArray("second"));
        QCOMPARE(raw.connections, 2);
    }

    // A server that sends more than the answer's length, a little after it, leaves bytes on the
    // kept connection that are no answer to the next request: the connection is not used again,
    // whether the bytes were seen while it was idle or are still unread when it is taken.
    void strayBytesOnAKeptConnectionAreNoAnswer_data()
    {
        QTest::addColumn<bool>("seenWhileIdle");
        QTest::newRow("seen while idle") << true;
        QTest::newRow("unread when reused") << false;
    }

    void strayBytesOnAKeptConnectionAreNoAnswer()
    {
        QFETCH(bool, seenWhileIdle);
        const QByteArray stray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstale");
        RawServer raw({{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfirst", false, seenWhileIdle ? stray : "", 20},
                       {"HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecond"}});
        DirectHttpManager manager;
        QCOMPARE(fetch(manager, raw.url()).body, QByteArray("first"));
        if (seenWhileIdle) {
            QTest::qWait(200);
        } else {
            // Here before the event loop has read them: the next request follows at once.
            raw.sendNow(stray);
            QThread::msleep(50);
        }
        const Fetched again = fetch(manager, raw.url());
        QCOMPARE(again.error, QNetworkReply::NoError);
        QCOMPARE(again.body, QByteArray("second"));
        QCOMPARE(raw.connections, 2);
    }

    void abortEndsTheReplyAtOnce()
    {
        server->setResponse("/stalled", Response::stall());
        DirectHttpManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(fileUrl("stalled")));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(QTest::qWaitFor([&] { return !server->requests().isEmpty(); }, 5000));
        reply->abort();
        QCOMPARE(finished.count(), 1);
        QVERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        QCOMPARE(reply->bytesAvailable(), qint64(0));
        reply->abort();
        QTest::qWait(50);
        QCOMPARE(finished.count(), 1);
        delete reply;
    }

    // A reader that does not read holds the body back at the server, not in memory.
    void readBufferBoundsWhatIsHeld()
    {
        const QByteArray content(8 * 1024 * 1024, 'v');
        server->setResponse("/big", Response::body(content));
        DirectHttpManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(fileUrl("big")));
        const qint64 bound = 256 * 1024;
        reply->setReadBufferSize(bound);
        qint64 arrived = 0;
        connect(reply, &QNetworkReply::downloadProgress, this, [&](qint64 received) { arrived = received; });
        QVERIFY(QTest::qWaitFor([&] { return arrived > 0; }, 5000));
        QTest::qWait(200);
        QVERIFY2(reply->bytesAvailable() <= bound, qPrintable(QString::number(reply->bytesAvailable())));
        QByteArray body;
        QVERIFY(QTest::qWaitFor([&] {
            body += reply->readAll();
            return reply->isFinished() && reply->bytesAvailable() == 0;
        }, 10000));
        QCOMPARE(body.size(), content.size());
        QVERIFY(body == content);
        delete reply;
    }

    void onlyPlainDirectRequestsAreServedHere_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("proxyType");
        QTest::addColumn<bool>("direct");
        const int unset = int(QNetworkProxy::DefaultProxy);
        QTest::newRow("plain") << "http://127.0.0.1:1/f" << unset << true;
        QTest::newRow("https") << "https://127.0.0.1:1/f" << unset << false;
        QTest::newRow("credentials in the address") << "http://user:secret@127.0.0.1:1/f" << unset << false;
        QTest::newRow("through a proxy") << "http://packages.example:1/f" << int(QNetworkProxy::HttpProxy) << false;
        QTest::newRow("no proxy on purpose") << "http://packages.example:1/f" << int(QNetworkProxy::NoProxy) << true;
    }

    void onlyPlainDirectRequestsAreServedHere()
    {
        QFETCH(QString, url);
        QFETCH(int, proxyType);
        QFETCH(bool, direct);
        DirectHttpManager manager;
        if (proxyType != int(QNetworkProxy::DefaultProxy))
            manager.setProxy(QNetworkProxy(QNetworkProxy::ProxyType(proxyType), QStringLiteral("proxy.example"), 3128));
        QCOMPARE(manager.servesDirectly(QUrl(url)), direct);
    }
};

QTEST_GUILESS_MAIN(TestDirectHttp)
#include "tst_directhttp.moc"
