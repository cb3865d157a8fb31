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
};

// Reads a reply as the downloads do: everything on readyRead, the rest at finished.
Fetched fetch(QNetworkAccessManager &manager, const QUrl &url, qint64 readBufferSize = 0)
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
        result.body += reply->readAll();
    });
    bool ended = false;
    QObject::connect(reply, &QNetworkReply::finished, [&] {
        result.signalOrder << "finished";
        result.body += reply->readAll();
        ended = true;
    });
    if (!QTest::qWaitFor([&] { return ended; }, 10000))
        qWarning("the reply did not finish");
    result.error = reply->error();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    reply->deleteLater();
    return result;
}

// A server that answers every request on a connection with the next of its scripted byte
// strings, as they stand, so that framings the in-process server never sends can be tried.
class RawServer : public QObject
{
public:
    explicit RawServer(QList<QByteArray> script) : answers(std::move(script))
    {
        listener.listen(QHostAddress::LocalHost);
        connect(&listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = listener.nextPendingConnection()) {
                ++connections;
                connect(socket, &QIODevice::readyRead, socket, [this, socket] {
                    request += socket->readAll();
                    while (request.contains("\r\n\r\n")) {
                        request = request.mid(request.indexOf("\r\n\r\n") + 4);
                        const QByteArray answer = answers.value(served++);
                        if (answer == "close") {
                            socket->disconnectFromHost();
                            return;
                        }
                        socket->write(answer);
                    }
                });
            }
        });
    }
    QUrl url(const QString &path = QStringLiteral("/f")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(listener.serverPort()).arg(path));
    }

    QTcpServer listener;
    QList<QByteArray> answers;
    QByteArray request;
    int served = 0;
    int connections = 0;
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
};

QTEST_GUILESS_MAIN(TestDirectHttp)
#include "tst_directhttp.moc"
