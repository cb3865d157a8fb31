// The transport against the in-process server and small raw servers of the test's own: what a
// reader sees of an answer, however the server frames or breaks it; redirects, the transfer
// timeout, body bounds and back-pressure; connections kept, shared and limited; encodings and
// resumes; proxies and their credentials; TLS verdicts. Handlers that abort, delete and start
// replies from inside the signals must find the transport in order.

#include "httptestserver.h"
#include "netreply.h"
#include "nettransport.h"
#include "nginxserver.h"
#include "requestpolicy.h"
#include "testcertificates.h"
#include "testprofile.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using Response = HttpTestServer::Response;
using Error = NetReply::Error;

Q_DECLARE_METATYPE(NetReply::Error)

namespace {

struct Fetched
{
    QByteArray body;
    Error error = Error::None;
    int status = 0;
    QByteArray reason;
    QString errorString;
    QStringList lines;
    QUrl url;
    qint64 received = 0;
    qint64 wire = 0;
    bool encoded = false;
    QStringList signalOrder;
    bool finished = false;
};

// Reads a reply as the downloads do: everything on readyRead, the rest at finished.
Fetched fetch(NetTransport &transport, const NetRequest &request)
{
    Fetched result;
    NetReply *reply = transport.get(request);
    QObject::connect(reply, &NetReply::metaDataChanged, [&] { result.signalOrder << "metaDataChanged"; });
    QObject::connect(reply, &NetReply::readyRead, [&] {
        if (result.signalOrder.isEmpty() || result.signalOrder.last() != "readyRead")
            result.signalOrder << "readyRead";
        result.body += reply->readAll();
    });
    QObject::connect(reply, &NetReply::finished, [&] {
        result.signalOrder << "finished";
        result.body += reply->readAll();
    });
    result.finished = QTest::qWaitFor([&] { return reply->isFinished(); }, 10000);
    result.error = reply->error();
    result.status = reply->status();
    result.reason = reply->reasonPhrase();
    result.errorString = reply->errorString();
    result.lines = RequestPolicy::failureLines(reply);
    result.url = reply->url();
    result.received = reply->bytesReceived();
    result.wire = reply->wireBytes();
    result.encoded = reply->isEncoded();
    delete reply;
    return result;
}

Fetched fetch(NetTransport &transport, const QUrl &url)
{
    NetRequest request;
    request.url = url;
    return fetch(transport, request);
}

// A server that answers each request it gets, on whatever connection, with what its script
// gives for it, byte for byte, so that framings and faults the in-process server never sends
// can be tried. It also stands in for a proxy: it answers any request line alike.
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
        // The answer waits this long, so that parallel requests overlap.
        int delayMs = 0;
    };
    // The answer to request number `index` (from 0), whose head is `head`.
    using Script = std::function<Answer(const QByteArray &head, int index)>;

    explicit RawServer(Script script) : script(std::move(script))
    {
        listener.listen(QHostAddress::LocalHost);
        connect(&listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = listener.nextPendingConnection()) {
                ++connections;
                mostAtOnce = qMax(mostAtOnce, ++open);
                connect(socket, &QIODevice::readyRead, socket, [this, socket] { serve(socket); });
                connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
                    --open;
                    socket->deleteLater();
                });
            }
        });
    }

    explicit RawServer(const QList<Answer> &answers)
        : RawServer([answers](const QByteArray &, int index) { return answers.value(index); })
    {
    }

    quint16 port() const { return listener.serverPort(); }
    QUrl url(const QString &path = "/f") const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
    }

    // Sends at once, past the event loop, on the connection that was answered last.
    void sendNow(const QByteArray &bytes)
    {
        lastAnswered->write(bytes);
        lastAnswered->flush();
    }

    QList<QByteArray> heads;
    int connections = 0;
    int mostAtOnce = 0;

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &pending = requests[socket];
        pending += socket->readAll();
        while (pending.contains("\r\n\r\n")) {
            const int end = pending.indexOf("\r\n\r\n") + 4;
            heads << pending.left(end);
            pending = pending.mid(end);
            const Answer answer = script(heads.last(), heads.size() - 1);
            if (answer.delayMs > 0)
                QTimer::singleShot(answer.delayMs, socket, [this, socket, answer] { send(socket, answer); });
            else if (!send(socket, answer))
                return;
        }
    }

    bool send(QTcpSocket *socket, const Answer &answer)
    {
        socket->write(answer.bytes);
        lastAnswered = socket;
        if (!answer.later.isEmpty())
            QTimer::singleShot(answer.laterMs, socket, [socket, later = answer.later] { socket->write(later); });
        if (answer.closeAfter || answer.bytes.isEmpty()) {
            socket->disconnectFromHost();
            return false;
        }
        return true;
    }

    Script script;
    QTcpServer listener;
    QHash<QTcpSocket *, QByteArray> requests;
    QPointer<QTcpSocket> lastAnswered;
    int open = 0;
};

QByteArray okAnswer(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray littleEndian(quint32 value)
{
    QByteArray bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += char((value >> shift) & 0xff);
    return bytes;
}

// gzip's framing around the deflate stream inside qCompress's zlib one (after its own 4-byte
// length and zlib's 2-byte head, before the 4-byte checksum).
QByteArray gzip(const QByteArray &data)
{
    const QByteArray zlib = qCompress(data, 9);
    const QByteArray deflate = zlib.mid(6, zlib.size() - 10);
    return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + deflate + littleEndian(crc32(data))
        + littleEndian(quint32(data.size()));
}

QByteArray headerOf(const QByteArray &head, const QByteArray &name)
{
    for (const QByteArray &line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

const QByteArray ProxyVariables[] = {"http_proxy", "https_proxy", "no_proxy", "NO_PROXY"};

} // namespace

class TstNetTransport : public QObject
{
    Q_OBJECT

    std::unique_ptr<HttpTestServer> server;

    QUrl fileUrl(const QString &name) const { return QUrl(server->baseUrl() + name); }

private slots:
    void init()
    {
        server = std::make_unique<HttpTestServer>();
        QVERIFY(server->start());
    }

    void cleanup()
    {
        server.reset();
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(30000));
        RequestPolicy::setProxyCredentialsProvider({});
        RequestPolicy::setCaCertificates({});
        for (const QByteArray &variable : ProxyVariables)
            qunsetenv(variable.constData());
    }

    // What the reader sees of every framing and fault: the signals in order, the status, the
    // kind of failure and its words, and the body.
    void answersAsTheReaderSeesThem_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("closeAfter");
        QTest::addColumn<int>("status");
        QTest::addColumn<Error>("error");
        QTest::addColumn<QByteArray>("body");
        // Not compared when empty.
        QTest::addColumn<QString>("lastLine");

        QTest::newRow("length") << okAnswer("hello") << false << 200 << Error::None << QByteArray("hello")
                                << "Error : 200 - OK.";
        QTest::newRow("chunked, with an extension and a trailer")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n"
                          "6\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n")
            << false << 200 << Error::None << QByteArray("hello world") << QString();
        QTest::newRow("interim answer first")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok") << false
            << 200 << Error::None << QByteArray("ok") << QString();
        QTest::newRow("until the connection closes")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\nall of it") << true << 200 << Error::None
            << QByteArray("all of it") << QString();
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << 204 << Error::None
                                    << QByteArray() << QString();
        QTest::newRow("not found, with a page")
            << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone") << false << 404 << Error::None
            << QByteArray("gone") << "Error : 404 - Not Found.";
        QTest::newRow("redirect without a location")
            << QByteArray("HTTP/1.1 302 Found\r\nContent-Length: 5\r\n\r\nstays") << false << 302 << Error::None
            << QByteArray("stays") << "Error : 302 - Found.";
        // HTTP allows a header to be repeated with the same value, also as one list.
        QTest::newRow("same length twice")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nContent-Length: 6\r\n\r\nsix ok") << false << 200
            << Error::None << QByteArray("six ok") << QString();
        QTest::newRow("same length as a list")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 6, 6\r\n\r\nsix ok") << false << 200 << Error::None
            << QByteArray("six ok") << QString();
        // Which of the lengths the server meant cannot be known: waiting for the longer one
        // stalls a kept connection, taking the shorter one may cut the body.
        QTest::newRow("differing lengths")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 7\r\n\r\nhello") << false << 0
            << Error::Protocol << QByteArray() << "Error : 0 - .";
        QTest::newRow("differing lengths as a list")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5, 7\r\n\r\nhello") << false << 0 << Error::Protocol
            << QByteArray() << QString();
        // A chunked body ends with the empty line after the last chunk; without it the answer
        // is cut, though every byte of the body came.
        QTest::newRow("chunked, closed right after the last chunk")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n") << true << 200
            << Error::ConnectionClosed << QByteArray("hello") << QString();
        QByteArray endlessTrailer = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n";
        while (endlessTrailer.size() < 1024 * 1024)
            endlessTrailer += "X-Trailer: more\r\n";
        QTest::newRow("chunked, endless trailer") << endlessTrailer << false << 200 << Error::Protocol
                                                  << QByteArray("ok") << QString();
        QTest::newRow("cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf") << true << 200
                                   << Error::ConnectionClosed << QByteArray("half")
                                   << "Error : 200 - OK: Connection closed after 4 of 10 bytes.";
        QTest::newRow("chunked, cut short")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel") << true << 200
            << Error::ConnectionClosed << QByteArray("hel") << QString();
        QTest::newRow("closed without an answer") << QByteArray() << true << 0 << Error::ConnectionClosed
                                                  << QByteArray() << "Error : 0 - .";
        QTest::newRow("no status line") << QByteArray("garbage\r\n\r\n") << false << 0 << Error::Protocol
                                        << QByteArray() << QString();
        QTest::newRow("bad chunk size")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << false << 200
            << Error::Protocol << QByteArray() << QString();
        QTest::newRow("endless header line") << "HTTP/1.1 200 OK\r\nX: " + QByteArray(1024 * 1024, 'x') << false
                                             << 0 << Error::Protocol << QByteArray() << QString();
        QByteArray endlessHead = "HTTP/1.1 200 OK\r\n";
        while (endlessHead.size() < 1024 * 1024)
            endlessHead += "X-Header: more\r\n";
        QTest::newRow("endless head") << endlessHead << false << 0 << Error::Protocol << QByteArray() << QString();
        QTest::newRow("corrupt gzip")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 12\r\n\r\nnot gzip ok!")
            << false << 200 << Error::Protocol << QByteArray() << QString();
    }

    void answersAsTheReaderSeesThem()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, closeAfter);
        QFETCH(int, status);
        QFETCH(Error, error);
        QFETCH(QByteArray, body);
        QFETCH(QString, lastLine);
        RawServer raw({{answer, closeAfter}});
        NetTransport transport;
        const Fetched result = fetch(transport, raw.url());
        QVERIFY(result.finished);
        QVERIFY2(result.error == error, qPrintable(result.errorString));
        QCOMPARE(result.status, status);
        QCOMPARE(result.body, body);
        QCOMPARE(result.received, qint64(body.size()));
        QCOMPARE(result.errorString.isEmpty(), error == Error::None);
        if (!lastLine.isEmpty())
            QCOMPARE(result.lines.last(), lastLine);
        // The head of the final answer once, before any body; finished once, last.
        QCOMPARE(result.signalOrder.count("metaDataChanged"), status != 0 ? 1 : 0);
        QVERIFY(result.signalOrder.indexOf("metaDataChanged") <= 0);
        QCOMPARE(result.signalOrder.count("finished"), 1);
        QCOMPARE(result.signalOrder.last(), QStringLiteral("finished"));
    }
};

VIREO_TEST_MAIN(TstNetTransport)
#include "tst_nettransport.moc"
