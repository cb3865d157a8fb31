// The transport against the in-process server and small raw servers of the test's own: what a
// reader sees of an answer, however the server frames or breaks it; redirects, the transfer
// timeout, body bounds and back-pressure; connections kept, shared and limited; encodings and
// resumes; proxies and their credentials; TLS verdicts. Handlers that abort, delete and start
// replies from inside the signals must find the transport in order.

#include "checked.h"
#include "downloadretry.h"
#include "gzip.h"
#include "httptestserver.h"
#include "netreply.h"
#include "nettransport.h"
#include "nginxserver.h"
#include "requestpolicy.h"
#include "testcertificates.h"
#include "testprofile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <curl/curl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

using Response = HttpTestServer::Response;
using Error = NetReply::Error;

// A type has to be known to the meta-object system before it can be a column of test data. The
// list holds optionals because a login that the user declines is a value of its own there,
// std::nullopt.
Q_DECLARE_METATYPE(NetReply::Error)
Q_DECLARE_METATYPE(DownloadRetry::Kind)
Q_DECLARE_METATYPE(TestCertificates::Kind)
Q_DECLARE_METATYPE(NginxServer::Redirect)
Q_DECLARE_METATYPE(QList<std::optional<RequestPolicy::ProxyLogin>>)

namespace {

// A copy of what a reply had to tell, so that tests can look at it after the reply is deleted. The
// defaults are those of a reply about which nothing is known yet.
struct Fetched
{
    QByteArray body;
    Error error = Error::None;
    int status = 0;
    QString errorString;
    QStringList lines;
    QUrl url;
    // Counts the bytes of the body as the reader gets them, while wire counts them as sent: for a
    // gzip body the first is the size of the text and the second the size of the packed data.
    qint64 received = 0;
    qint64 wire = 0;
    bool encoded = false;
    QStringList signalOrder;
    // False when the reply was still running after fetch() had waited ten seconds; the other
    // fields then show an unfinished state.
    bool finished = false;
};

// Reads a reply as the downloads do: everything on readyRead, the rest at finished.
Fetched fetch(NetTransport &transport, const NetRequest &request)
{
    Fetched result;
    NetReply *reply = transport.get(request);
    // The handlers are connected after get() has returned, so this relies on get() emitting no
    // signal itself.
    QObject::connect(reply, &NetReply::metaDataChanged, [&] { result.signalOrder << "metaDataChanged"; });
    QObject::connect(reply, &NetReply::readyRead, [&] {
        // A run of readyRead signals is noted once, as their number depends on how the bytes
        // happen to arrive. A short answer gives metaDataChanged, readyRead, finished.
        if (result.signalOrder.isEmpty() || result.signalOrder.last() != "readyRead")
            result.signalOrder << "readyRead";
        result.body += reply->readAll();
    });
    QObject::connect(reply, &NetReply::finished, [&] {
        result.signalOrder << "finished";
        result.body += reply->readAll();
    });
    // Runs the event loop of this thread, which both the transport and the test's servers need to
    // make progress. The ten seconds are below the usual transfer timeout of thirty, so a stalled
    // reply shows as unfinished and not as timed out.
    result.finished = QTest::qWaitFor([&] { return reply->isFinished(); }, 10000);
    result.error = reply->error();
    result.status = reply->status();
    result.errorString = reply->errorString();
    // Built while the reply still exists, as the lines are made from it.
    result.lines = RequestPolicy::failureLines(reply);
    result.url = reply->url();
    result.received = reply->bytesReceived();
    result.wire = reply->wireBytes();
    result.encoded = reply->isEncoded();
    // The handlers hold references to local variables, so the reply must be gone before the
    // function returns.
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
        // Empty means no answer at all: send() then closes the connection, whatever closeAfter
        // says.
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

    // Listens at once, on a free port of the local host. It has no thread of its own: connections
    // and requests are handled only while the test runs the event loop, as fetch() does.
    explicit RawServer(Script script) : script(std::move(script))
    {
        listener.listen(QHostAddress::LocalHost);
        connect(&listener, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket *socket = listener.nextPendingConnection()) {
                ++connections;
                // The count goes up before it is compared, so the peak includes the new
                // connection.
                mostAtOnce = qMax(mostAtOnce, ++open);
                connect(socket, &QIODevice::readyRead, socket, [this, socket] { serve(socket); });
                connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
                    --open;
                    // Not deleted directly, because the signal being handled comes from this very
                    // socket.
                    socket->deleteLater();
                });
            }
        });
    }

    // Gives the answers in the order of the requests, over all connections together. A request
    // beyond the end of the list gets a default Answer, which is empty, so its connection is
    // closed without a word.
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
        // Needs an earlier answer, since send() is what sets lastAnswered. flush() hands the bytes
        // to the system here, without waiting for the event loop to do so.
        lastAnswered->write(bytes);
        lastAnswered->flush();
    }

    // The heads of all requests in the order they came, on whatever connection. The script's index
    // is the position in this list.
    QList<QByteArray> heads;
    int connections = 0;
    int mostAtOnce = 0;
    int openNow() const { return open; }

private:
    void serve(QTcpSocket *socket)
    {
        // A head may come in several pieces: what has no empty line yet waits here for the next
        // readyRead. It is kept by socket, so that requests on parallel connections do not mix.
        QByteArray &pending = requests[socket];
        pending += socket->readAll();
        while (pending.contains("\r\n\r\n")) {
            // The 4 is the length of the line ends that close the head. Requests are taken to have
            // no body, so whatever follows is the start of the next head.
            const int end = pending.indexOf("\r\n\r\n") + 4;
            heads << pending.left(end);
            pending = pending.mid(end);
            const Answer answer = script(heads.last(), heads.size() - 1);
            // The socket is the timer's context, so a delayed answer is dropped if the connection
            // is gone by then. The loop goes on meanwhile and may take further requests.
            if (answer.delayMs > 0)
                QTimer::singleShot(answer.delayMs, socket, [this, socket, answer] { send(socket, answer); });
            else if (!send(socket, answer))
                return;
        }
    }

    // Tells whether the connection stays open; serve() stops reading requests from it when it does
    // not.
    bool send(QTcpSocket *socket, const Answer &answer)
    {
        socket->write(answer.bytes);
        lastAnswered = socket;
        if (!answer.later.isEmpty())
            QTimer::singleShot(answer.laterMs, socket, [socket, later = answer.later] { socket->write(later); });
        if (answer.closeAfter || answer.bytes.isEmpty()) {
            // Closes only after the written bytes have gone out, so the client gets the full
            // answer before the end of the connection.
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

// The length counts bytes: for "hello" it is 5. Nothing asks for the connection to be closed, so
// the client may keep it.
QByteArray okAnswer(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Finds the first header of that name in any case of letters. Lines are split at the line feed,
// and trimmed() takes away the carriage return that remains. A missing header and an empty one
// both give an empty result.
QByteArray headerOf(const QByteArray &head, const QByteArray &name)
{
    for (const QByteArray &line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

namespace {

// The name lookups of this process go to a name server on 127.0.0.1, which a test may play: a
// private /etc/resolv.conf in a mount namespace of the process's own, made before main while
// the process has one thread, as the namespace needs (and root). Where nothing plays it, names
// outside /etc/hosts fail at once, as they do without it.
const QString resolverProblem = [] {
    // An array and not a pointer to a literal, because mkstemp() writes the name it chose over the
    // X characters.
    char path[] = "/tmp/vireo-resolv-XXXXXX";
    const int descriptor = ::mkstemp(path);
    if (descriptor < 0)
        return QStringLiteral("cannot write a private /etc/resolv.conf");
    // One attempt of five seconds: a lookup that nobody answers hangs well beyond the two seconds
    // that the abort test allows.
    const QByteArray content = "nameserver 127.0.0.1\noptions timeout:5 attempts:1\n";
    // A short write counts as a failure too, since half a configuration must not be mounted.
    const bool written = ::write(descriptor, content.constData(), size_t(content.size())) == content.size();
    ::close(descriptor);
    // The order matters, and && stops at the first failure. The namespace is split off first, then
    // its mounts are made private so that changes do not spread back to the system, and only then
    // is the file laid over /etc/resolv.conf. Without the first two steps the whole machine would
    // get the test's name server.
    const bool mounted = written && ::unshare(CLONE_NEWNS) == 0
        && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::mount(path, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    ::unlink(path);
    // Empty means that it worked; the test that needs the name server skips itself with this text
    // otherwise. The temporary name is already removed, but the mount keeps the file's content in
    // place.
    return mounted ? QString() : QStringLiteral("needs a private /etc/resolv.conf (run as root)");
}();

// Cleared after each test, so that a proxy set by one does not reach the next.
const QByteArray ProxyVariables[] = {"http_proxy", "https_proxy", "no_proxy", "NO_PROXY"};

} // namespace

class TstNetTransport : public QObject
{
    Q_OBJECT

    std::unique_ptr<HttpTestServer> server;

    TestCertificates certificates;
    // One folder for all TLS tests; startTlsServer() writes its file anew each time.
    QTemporaryDir served;

    // The name is appended as it is, so the base address has to end in a slash: "end" is the path
    // /end that setResponse() knows.
    QUrl fileUrl(const QString &name) const { return QUrl(server->baseUrl() + name); }

    // The server is handed to the test, which keeps it running for as long as its own variable
    // lives. A skip or a failed check returns only from this function, so callers wrap the call in
    // CHECKED before they use nginx.
    void startTlsServer(TestCertificates::Kind kind, NginxServer::Redirect redirect, std::unique_ptr<NginxServer> &nginx)
    {
        if (NginxServer::executable().isEmpty() || TestCertificates::executable().isEmpty())
            QSKIP("needs nginx and openssl");
        // The certificates are made by the first test that needs them and used again by the later
        // ones.
        if (certificates.authority().isNull())
            QVERIFY2(certificates.make(), qPrintable(certificates.errorString()));
        // nginx's workers may run as another user than the test.
        QFile::setPermissions(served.path(), QFile::permissions(served.path()) | QFile::ReadOther | QFile::ExeOther);
        QFile file(served.filePath("file.txt"));
        // 15 is the length of the text in bytes, so a short write fails here. The TLS tests
        // compare what they fetch with this text.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("served over TLS") == 15);
        // Writes out what is still buffered, before nginx can be asked for the file.
        file.close();
        QFile::setPermissions(file.fileName(), file.permissions() | QFile::ReadOther);
        nginx = std::make_unique<NginxServer>(served.path());
        QVERIFY2(nginx->setTls(certificates, kind), qPrintable(certificates.errorString()));
        nginx->setRedirect(redirect);
        QVERIFY2(nginx->start(), qPrintable(nginx->errorString()));
    }

private slots:
    void init()
    {
        // Qt Test calls this before each row of data as well, so every row starts with a server
        // that has no responses set and no requests recorded.
        server = std::make_unique<HttpTestServer>();
        QVERIFY(server->start());
    }

    void cleanup()
    {
        // What follows are settings of the whole process, which the next row would otherwise
        // inherit. This runs after a failed or skipped test too, so the tests need not restore
        // them themselves.
        server.reset();
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(30000));
        RequestPolicy::setProxyCredentialsProvider({});
        // An empty list means the system's authorities again, on which the tlsVerdicts() row with
        // an unknown authority depends.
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
        // Zero where no final head was accepted, even if a status line came: an answer with
        // differing lengths says 200 and is still reported with 0.
        QTest::addColumn<int>("status");
        QTest::addColumn<Error>("error");
        // What the reader got before the end or the fault, so a broken answer may have a body too.
        QTest::addColumn<QByteArray>("body");
        // Not compared when empty.
        QTest::addColumn<QString>("lastLine");

        QTest::newRow("length") << okAnswer("hello") << false << 200 << Error::None << QByteArray("hello")
                                << "Error : 200 - OK.";
        // The sizes are hexadecimal: 5 for "hello", 6 for " world", and 0 for the end. Neither the
        // extension after the semicolon nor the trailer may turn up in the body.
        QTest::newRow("chunked, with an extension and a trailer")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n"
                          "6\r\n world\r\n0\r\nX-Trailer: 1\r\n\r\n")
            << false << 200 << Error::None << QByteArray("hello world") << QString();
        // The first head is only provisional: the reader must see the status 200 and a single
        // metaDataChanged.
        QTest::newRow("interim answer first")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok") << false
            << 200 << Error::None << QByteArray("ok") << QString();
        // Without a length the end of the connection is the end of the body, so here the close is
        // no error.
        QTest::newRow("until the connection closes")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\nall of it") << true << 200 << Error::None
            << QByteArray("all of it") << QString();
        // Such an answer has no body, and the connection stays open: the reply has to finish by
        // itself instead of waiting for bytes.
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << false << 204 << Error::None
                                    << QByteArray() << QString();
        // A failing status is no transport error: the error stays None and the server's page can
        // be read. Callers have to look at the status as well.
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
        // The trailer has no closing empty line and the connection stays open. The reply can end
        // within the test's ten seconds only if the transport sets a bound of its own, and the
        // body that came before is kept.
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
        // The reader is told of this close, unlike one that hits a kept connection, which is
        // covered by a repeated request.
        QTest::newRow("closed without an answer") << QByteArray() << true << 0 << Error::ConnectionClosed
                                                  << QByteArray() << "Error : 0 - .";
        QTest::newRow("no status line") << QByteArray("garbage\r\n\r\n") << false << 0 << Error::Protocol
                                        << QByteArray() << QString();
        // The head was in order and already reported, so the status stays 200 although the body
        // cannot be read.
        QTest::newRow("bad chunk size")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n") << false << 200
            << Error::Protocol << QByteArray() << QString();
        // No line end ever comes, so the head is never complete and there is no status to report.
        QTest::newRow("endless header line") << "HTTP/1.1 200 OK\r\nX: " + QByteArray(1024 * 1024, 'x') << false
                                             << 0 << Error::Protocol << QByteArray() << QString();
        QByteArray endlessHead = "HTTP/1.1 200 OK\r\n";
        while (endlessHead.size() < 1024 * 1024)
            endlessHead += "X-Header: more\r\n";
        QTest::newRow("endless head") << endlessHead << false << 0 << Error::Protocol << QByteArray() << QString();
        // The length is right, as the text has 12 bytes; only the decoding can fail. None of the
        // raw bytes may reach the reader.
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
        // A single answer; if the transport made the request a second time, it would find the
        // connection closed on it.
        RawServer raw({{answer, closeAfter}});
        NetTransport transport;
        const Fetched result = fetch(transport, raw.url());
        QVERIFY(result.finished);
        QVERIFY2(result.error == error, qPrintable(result.errorString));
        QCOMPARE(result.status, status);
        QCOMPARE(result.body, body);
        // Holds for broken answers too: with "half" of ten bytes it is 4.
        QCOMPARE(result.received, qint64(body.size()));
        // A text exists exactly when there is an error, so a 404 with its page has none.
        QCOMPARE(result.errorString.isEmpty(), error == Error::None);
        if (!lastLine.isEmpty())
            QCOMPARE(result.lines.last(), lastLine);
        // The head of the final answer once, before any body; finished once, last.
        QCOMPARE(result.signalOrder.count("metaDataChanged"), status != 0 ? 1 : 0);
        // Allows two cases: 0 when the head was reported, which is then the first signal, and -1
        // when it was not.
        QVERIFY(result.signalOrder.indexOf("metaDataChanged") <= 0);
        QCOMPARE(result.signalOrder.count("finished"), 1);
        QCOMPARE(result.signalOrder.last(), QStringLiteral("finished"));
    }

    // The reader sees only where redirects lead; those that would leave TLS or HTTP, and chains
    // that do not end, end the reply with the redirect's own status.
    void redirects_data()
    {
        // The number of redirects on the way, not of requests: one hop means /hop0 and then /end.
        QTest::addColumn<int>("hops");
        QTest::addColumn<QString>("lastLocation");
        QTest::addColumn<Error>("error");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("one hop") << 1 << QString() << Error::None << 200 << "Error : 200 - OK.";
        QTest::newRow("ten hops") << 10 << QString() << Error::None << 200 << QString();
        // Ten redirects are followed and the eleventh is not. The reply then carries the status of
        // the redirect where it stopped.
        QTest::newRow("eleven hops") << 11 << QString() << Error::TooManyRedirects << 301
                                     << "Error : 301 - Moved Permanently: Too many redirects.";
        // Resolved against the address of the redirect itself, so from /hop0 it leads to /end.
        QTest::newRow("relative location") << 1 << "end" << Error::None << 200 << QString();
        QTest::newRow("to another scheme") << 1 << "ftp://127.0.0.1/end" << Error::InsecureRedirect << 301
                                           << "Error : 301 - Moved Permanently: Insecure redirect.";
    }

    void redirects()
    {
        QFETCH(int, hops);
        QFETCH(QString, lastLocation);
        QFETCH(Error, error);
        QFETCH(int, status);
        QFETCH(QString, lastLine);
        // Builds the chain: with two hops, /hop0 leads to /hop1 and /hop1 to /end. Only the last
        // link takes lastLocation, so a special target is met at the end of the chain.
        for (int hop = 0; hop < hops; ++hop) {
            const bool last = hop == hops - 1;
            const QString next = last ? (lastLocation.isEmpty() ? server->baseUrl() + "end" : lastLocation)
                                      : server->baseUrl() + "hop" + QString::number(hop + 1);
            server->setResponse("/hop" + QString::number(hop), Response::redirect(next));
        }
        server->setResponse("/end", Response::body("arrived"));
        NetTransport transport;
        const Fetched result = fetch(transport, fileUrl("hop0"));
        QVERIFY(result.finished);
        QVERIFY2(result.error == error, qPrintable(result.errorString));
        QCOMPARE(result.status, status);
        // One head for the whole chain: redirects that are followed are not shown, and one that is
        // refused counts as the final answer.
        QCOMPARE(result.signalOrder.count("metaDataChanged"), 1);
        if (!lastLine.isEmpty())
            QCOMPARE(result.lines.last(), lastLine);
        if (error == Error::None) {
            QCOMPARE(result.body, QByteArray("arrived"));
            // The reply's address is where the body came from, not the one that was asked for.
            QCOMPARE(result.url, fileUrl("end"));
        } else {
            // The page that comes with a refused redirect is not passed on as if it were the file.
            QVERIFY(result.body.isEmpty());
        }
    }

    // No bytes for the transfer timeout, before the answer or inside its body, end the reply;
    // a reader that holds the body back is not the server's silence.
    void silenceTimesOut_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("lastLine");
        // An empty path means the raw server with the row's answer; any other is a path on the
        // in-process server.
        QTest::addColumn<QString>("path");
        QTest::newRow("before the answer") << QByteArray() << "Error : 0 - ." << "stalled";
        QTest::newRow("inside the body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf")
                                         << "Error : 200 - OK: No data arrived for 0.3 seconds." << QString();
        // The redirect is the last answer there was.
        QTest::newRow("after a redirect") << QByteArray() << "Error : 302 - Found: No data arrived for 0.3 seconds."
                                          << "redirected";
    }

    void silenceTimesOut()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, lastLine);
        QFETCH(QString, path);
        // Set before the request is made, and put back by cleanup(). The 300 milliseconds are the
        // 0.3 seconds in the expected lines.
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(300));
        server->setResponse("/stalled", Response::stall());
        server->setResponse("/redirected", Response::redirect("/stalled", 302));
        RawServer raw({{answer}});
        NetTransport transport;
        const Fetched result = fetch(transport, path.isEmpty() ? raw.url() : fileUrl(path));
        // The message has to name the address that was silent: after the redirect that is
        // /stalled, not /redirected.
        const QUrl url = path.isEmpty() ? raw.url() : fileUrl("stalled");
        QVERIFY(result.finished);
        QVERIFY2(result.error == Error::TimedOut, qPrintable(result.errorString));
        QCOMPARE(result.errorString, QStringLiteral("Operation timed out"));
        QCOMPARE(result.lines.first(),
                 QStringLiteral("Error: No data arrived from <%1> for 0.3 seconds.").arg(url.toDisplayString()));
        QCOMPARE(result.lines.last(), lastLine);
    }

    void readerHoldingTheBodyBackDoesNotTimeOut()
    {
        // Many times the read buffer of 64 KiB, so the transfer cannot complete while the reader
        // takes nothing.
        const QByteArray content(2 * 1024 * 1024, 'h');
        server->setResponse("/big", Response::body(content));
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(300));
        NetTransport transport;
        NetRequest request;
        request.url = fileUrl("big");
        request.readBufferSize = 64 * 1024;
        NetReply *reply = transport.get(request);
        // From here on the buffer is full and the transfer rests because of the reader, not
        // because of the server.
        QVERIFY(QTest::qWaitFor([&] { return reply->bytesAvailable() >= request.readBufferSize; }, 5000));
        // More than three times the transfer timeout, so a clock that ran on during the pause
        // would have ended the reply.
        QTest::qWait(1000);
        QVERIFY(reply->isRunning());
        QByteArray body;
        // The condition does the reading: each time it is tried it empties the buffer, which lets
        // the transfer go on. Both parts of the result are needed, as a finished reply may still
        // hold bytes.
        QVERIFY(QTest::qWaitFor([&] {
            body += reply->readAll();
            return reply->isFinished() && reply->bytesAvailable() == 0;
        }, 10000));
        QVERIFY2(reply->error() == Error::None, qPrintable(reply->errorString()));
        QVERIFY(body == content);
        delete reply;
    }

    // A reader gets every byte, whether it takes them slowly or as they come, and the
    // transport holds no more than the reader's buffer and the one piece libcurl hands over at
    // a time.
    void readBufferBoundsWhatIsHeld_data()
    {
        QTest::addColumn<bool>("onReadyRead");
        QTest::newRow("slow reader") << false;
        QTest::newRow("reader taking all on readyRead") << true;
    }

    void readBufferBoundsWhatIsHeld()
    {
        QFETCH(bool, onReadyRead);
        QByteArray content(8 * 1024 * 1024, Qt::Uninitialized);
        // The pattern repeats every 251 bytes, which does not fit the usual block sizes of powers
        // of two, so a lost, doubled or swapped block changes the content. The values stay below
        // 251 and fit in a byte.
        for (int i = 0; i < content.size(); ++i)
            content[i] = char(i * 7 % 251);
        server->setResponse("/big", Response::body(content));
        NetTransport transport;
        NetRequest request;
        request.url = fileUrl("big");
        request.readBufferSize = 256 * 1024;
        NetReply *reply = transport.get(request);
        QByteArray body;
        qint64 mostHeld = 0;
        QTimer slowReader;
        if (onReadyRead) {
            connect(reply, &NetReply::readyRead, [&] {
                // Measured before reading, when the buffer is at its fullest.
                mostHeld = qMax(mostHeld, reply->bytesAvailable());
                body += reply->readAll();
            });
        } else {
            // Takes at most 100 KiB every two milliseconds, less than the buffer holds, so the
            // transport has to pause and resume many times over the 8 MiB.
            connect(&slowReader, &QTimer::timeout, [&] {
                mostHeld = qMax(mostHeld, reply->bytesAvailable());
                body += reply->read(100 * 1024);
            });
            slowReader.start(2);
        }
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished() && reply->bytesAvailable() == 0; }, 30000));
        QVERIFY2(reply->error() == Error::None, qPrintable(reply->errorString()));
        QCOMPARE(body.size(), content.size());
        QVERIFY(body == content);
        // A piece from libcurl is taken whole, so the buffer may be exceeded by one such piece but
        // by no more.
        QVERIFY2(mostHeld <= request.readBufferSize + CURL_MAX_WRITE_SIZE, qPrintable(QString::number(mostHeld)));
        QCOMPARE(reply->bytesReceived(), qint64(content.size()));
        delete reply;
    }

    void bodyLimit_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<Error>("error");
        // The limit itself is still allowed: 300000 bytes pass a limit of 300000 and fail one of
        // 299999.
        QTest::newRow("exactly the body") << qint64(300000) << Error::None;
        QTest::newRow("a byte short") << qint64(299999) << Error::TooLarge;
        QTest::newRow("far short") << qint64(1000) << Error::TooLarge;
    }

    void bodyLimit()
    {
        QFETCH(qint64, limit);
        QFETCH(Error, error);
        server->setResponse("/body", Response::body(QByteArray(300000, 'b')));
        NetTransport transport;
        NetRequest request;
        request.url = fileUrl("body");
        request.bodyLimit = limit;
        const Fetched result = fetch(transport, request);
        QVERIFY(result.finished);
        QVERIFY2(result.error == error, qPrintable(result.errorString));
        // Also when the body is too large, the reader gets no byte beyond the limit, and the count
        // matches what was handed over.
        QVERIFY(result.received <= limit);
        QCOMPARE(qint64(result.body.size()), result.received);
    }

    // abort() ends the reply before it returns, with nothing after, also when a handler of the
    // reply's own signals calls it.
    void abortEndsTheReplyAtOnce_data()
    {
        QTest::addColumn<QString>("path");
        // The signal whose handler aborts; none: the test does, once the reply got that far.
        QTest::addColumn<QString>("handler");
        QTest::newRow("before the answer") << "stalled" << QString();
        QTest::newRow("during the body") << "big" << QString();
        QTest::newRow("on the head") << "big" << "metaDataChanged";
        QTest::newRow("on the first bytes") << "big" << "readyRead";
        QTest::newRow("on progress") << "big" << "downloadProgress";
    }

    void abortEndsTheReplyAtOnce()
    {
        QFETCH(QString, path);
        QFETCH(QString, handler);
        server->setResponse("/stalled", Response::stall());
        server->setResponse("/big", Response::body(QByteArray(8 * 1024 * 1024, 'a')));
        NetTransport transport;
        NetRequest request;
        request.url = fileUrl(path);
        // Far less than the 8 MiB body, so the transfer is still going on when the abort comes.
        request.readBufferSize = 64 * 1024;
        NetReply *reply = transport.get(request);
        // Collects the signals that come once the abort has begun; finished has to be the only
        // one.
        QStringList afterAbort;
        bool aborted = false;
        // The flag is set before abort() is called, so that the finished signal sent from inside
        // the call is noted. The comparison right after it shows that the signal did not wait for
        // the event loop.
        const auto abortHere = [&] {
            aborted = true;
            reply->abort();
            QCOMPARE(afterAbort, QStringList{"finished"});
        };
        // Every signal comes through here. Before the abort it only looks for the one whose
        // handler is to abort; afterwards it records.
        const auto on = [&](const QString &name) {
            if (aborted)
                afterAbort << name;
            else if (name == handler)
                abortHere();
        };
        connect(reply, &NetReply::metaDataChanged, [&] { on("metaDataChanged"); });
        connect(reply, &NetReply::readyRead, [&] { on("readyRead"); });
        connect(reply, &NetReply::downloadProgress, [&] { on("downloadProgress"); });
        connect(reply, &NetReply::finished, [&] { on("finished"); });
        if (handler.isEmpty()) {
            // The request has to have reached the server, or the abort would only hit one that had
            // not started.
            QVERIFY(QTest::qWaitFor([&] { return !server->requests().isEmpty(); }, 5000));
            if (path == "big")
                QVERIFY(QTest::qWaitFor([&] { return reply->bytesAvailable() > 0; }, 5000));
            abortHere();
        }
        // In the rows with a handler the abort happens during this wait; in the others it is
        // already done.
        QVERIFY(QTest::qWaitFor([&] { return aborted; }, 5000));
        QVERIFY(reply->isFinished());
        QCOMPARE(reply->error(), Error::Cancelled);
        QVERIFY(RequestPolicy::wasCancelled(reply));
        // Bytes that were waiting in the buffer are dropped with the abort.
        QCOMPARE(reply->bytesAvailable(), qint64(0));
        // A second call must do nothing; the wait gives a late or doubled signal time to show up.
        reply->abort();
        QTest::qWait(100);
        QCOMPARE(afterAbort, QStringList{"finished"});
        delete reply;
        // The transport goes on with other requests.
        server->setResponse("/small", Response::body("small"));
        QCOMPARE(fetch(transport, fileUrl("small")).body, QByteArray("small"));
    }

    // The thread that owns a transport may end it from a handler of one of its replies.
    void transportDeletedByAHandler()
    {
        server->setResponse("/small", Response::body("small"));
        server->setResponse("/big", Response::body(QByteArray(8 * 1024 * 1024, 't')));
        auto *transport = new NetTransport;
        // The pointer turns null when the reply is deleted, which tells the test that the
        // transport took its running reply with it.
        QPointer<NetReply> reading = transport->get(NetRequest{fileUrl("big")});
        NetReply *small = transport->get(NetRequest{fileUrl("small")});
        connect(small, &NetReply::readyRead, [small] { small->readAll(); });
        // Runs while the transport is still delivering a signal of one of its own replies, so the
        // transport has to get back out of that call without touching what is gone.
        connect(small, &NetReply::finished, [&] { delete transport; });
        QVERIFY(QTest::qWaitFor([&] { return reading.isNull(); }, 5000));
    }

    void deletingARunningReplyIsQuiet_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("readBufferSize");
        QTest::newRow("waiting for the answer") << "stalled" << qint64(1024 * 1024);
        QTest::newRow("reading the body") << "big" << qint64(1024 * 1024);
        // The small buffer is soon full, so the reply is deleted while its transfer is paused.
        QTest::newRow("held back by its reader") << "big" << qint64(16 * 1024);
    }

    void deletingARunningReplyIsQuiet()
    {
        QFETCH(QString, path);
        QFETCH(qint64, readBufferSize);
        server->setResponse("/stalled", Response::stall());
        server->setResponse("/big", Response::body(QByteArray(32 * 1024 * 1024, 'd')));
        NetTransport transport;
        NetRequest request;
        request.url = fileUrl(path);
        request.readBufferSize = readBufferSize;
        NetReply *reply = transport.get(request);
        // Makes sure of the state the row names: the request has arrived, and for the large body
        // bytes are there as well.
        QVERIFY(QTest::qWaitFor([&] { return !server->requests().isEmpty() && (path == "stalled" || reply->bytesAvailable() > 0); }, 5000));
        delete reply;
        // Gives the transport time to run into anything left over from the deleted reply, before
        // it is asked for something else.
        QTest::qWait(50);
        server->setResponse("/small", Response::body("small"));
        QCOMPARE(fetch(transport, fileUrl("small")).body, QByteArray("small"));
    }

    // A name lookup that hangs runs on libcurl's resolver thread: abort() does not wait for it.
    void abortDoesNotWaitForANameLookup()
    {
        if (!resolverProblem.isEmpty())
            QSKIP(qPrintable(resolverProblem));
        QUdpSocket silentNameServer;
        // Takes the queries and never reads them. Port 53 usually needs special rights, hence the
        // skip when it cannot be had.
        if (!silentNameServer.bind(QHostAddress::LocalHost, 53))
            QSKIP("needs 127.0.0.1:53 for a name server that never answers");
        NetTransport transport;
        NetReply *reply = transport.get(NetRequest{QUrl("http://slow.vireo.test/f")});
        QSignalSpy finished(reply, &NetReply::finished);
        // A waiting datagram means that the lookup has begun and is now hanging.
        QVERIFY(QTest::qWaitFor([&] { return silentNameServer.hasPendingDatagrams(); }, 5000));
        QElapsedTimer clock;
        // Started only now, so that it measures abort() and not the way to the lookup.
        clock.start();
        reply->abort();
        // Far less than the resolver's own five seconds.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(reply->error(), Error::Cancelled);
        delete reply;
    }

    // Handlers may delete their reply, start the next request and abort others while the
    // transport is still in the middle of its own work.
    void handlersMayChangeEverything()
    {
        server->setResponse("/stalled", Response::stall());
        server->setResponse("/small", Response::body("small"));
        NetTransport transport;
        // Guarded pointers, as the handlers delete the replies and the end of the test checks that
        // they are gone.
        QList<QPointer<NetReply>> stalled;
        for (int i = 0; i < 3; ++i)
            stalled << transport.get(NetRequest{fileUrl("stalled")});
        int cancelled = 0;
        for (const QPointer<NetReply> &reply : std::as_const(stalled)) {
            // The pointer is captured by value because the loop variable ends with the loop, long
            // before the signal comes.
            connect(reply, &NetReply::finished, this, [&, reply] {
                cancelled += reply->error() == Error::Cancelled;
                reply->deleteLater();
            });
        }
        int chained = 0;
        // Makes one small request, whose finished handler calls this function again until five are
        // done. It refers to itself by reference, so it must live until the last one has finished.
        std::function<void()> next = [&] {
            NetReply *reply = transport.get(NetRequest{fileUrl("small")});
            connect(reply, &NetReply::readyRead, reply, [reply] { reply->readAll(); });
            connect(reply, &NetReply::finished, this, [&, reply] {
                // Deferred, because the reply is still in the middle of sending its signal.
                reply->deleteLater();
                // The first small reply ends all three stalled ones from inside its own handler
                // and then starts the next request in the same call.
                if (++chained == 1) {
                    for (const QPointer<NetReply> &other : std::as_const(stalled))
                        other->abort();
                }
                if (chained < 5)
                    next();
            });
        };
        next();
        QVERIFY(QTest::qWaitFor([&] { return chained == 5; }, 10000));
        QCOMPARE(cancelled, 3);
        // deleteLater() takes effect in the event loop, so the pointers may turn null a little
        // later.
        QVERIFY(QTest::qWaitFor([&] {
            return std::all_of(stalled.cbegin(), stalled.cend(), [](const QPointer<NetReply> &reply) { return reply.isNull(); });
        }, 5000));
    }

    void transportDeletedWithRunningReplies()
    {
        server->setResponse("/stalled", Response::stall());
        server->setResponse("/big", Response::body(QByteArray(8 * 1024 * 1024, 't')));
        auto transport = std::make_unique<NetTransport>();
        QPointer<NetReply> stalled = transport->get(NetRequest{fileUrl("stalled")});
        QPointer<NetReply> reading = transport->get(NetRequest{fileUrl("big")});
        int finishedCount = 0;
        for (NetReply *reply : {stalled.data(), reading.data()})
            connect(reply, &NetReply::finished, this, [&] { ++finishedCount; });
        // Bytes have arrived for one reply and none for the other, so the transport is deleted
        // with one transfer waiting and one in its body.
        QVERIFY(QTest::qWaitFor([&] { return reading->bytesAvailable() > 0; }, 5000));
        // The replies are gone when this returns, and without a finished signal: whoever waits for
        // one has to end the replies before the transport.
        transport.reset();
        QVERIFY(stalled.isNull() && reading.isNull());
        QCOMPARE(finishedCount, 0);
    }

    void connectionsAreKeptForTheNextRequest()
    {
        // Each answer carries its number, so an answer given to the wrong request would be
        // noticed.
        RawServer raw([](const QByteArray &, int index) {
            return RawServer::Answer{okAnswer("answer " + QByteArray::number(index))};
        });
        NetTransport transport;
        for (int i = 0; i < 10; ++i)
            QCOMPARE(fetch(transport, raw.url()).body, "answer " + QByteArray::number(i));
        // Counted on both sides: the server saw one connection for ten requests, and the transport
        // says the same.
        QCOMPARE(raw.connections, 1);
        QCOMPARE(transport.connectionsOpened(), 1);
    }

    // More requests than connections wait for one; those opened are used again.
    void connectionsPerServerAreBounded()
    {
        const int perServer = 3;
        RawServer raw([](const QByteArray &, int index) {
            RawServer::Answer answer{okAnswer("answer " + QByteArray::number(index))};
            // Long enough for the requests to overlap; with instant answers fewer connections
            // might do and the bound would not be reached.
            answer.delayMs = 50;
            return answer;
        });
        NetTransport transport(perServer);
        QList<NetReply *> replies;
        // Nine requests for three connections: six have to wait and then go out on a connection
        // that has become free.
        for (int i = 0; i < 3 * perServer; ++i)
            replies << transport.get(NetRequest{raw.url()});
        QVERIFY(QTest::qWaitFor([&] {
            return std::all_of(replies.cbegin(), replies.cend(), [](const NetReply *reply) { return reply->isFinished(); });
        }, 10000));
        for (NetReply *reply : std::as_const(replies)) {
            QVERIFY2(RequestPolicy::succeeded(reply), qPrintable(reply->errorString()));
            QVERIFY(reply->readAll().startsWith("answer "));
        }
        qDeleteAll(replies);
        // Equality shows both that the bound is kept and that it is used in full. The same total
        // for the connections shows that none was replaced.
        QCOMPARE(raw.mostAtOnce, perServer);
        QCOMPARE(raw.connections, perServer);
        QCOMPARE(transport.connectionsOpened(), perServer);
    }

    // The server may close a kept connection just as the next request goes out on it: the
    // request is made once more on a new one, unseen by the reader.
    void closedKeptConnectionIsReplaced()
    {
        // The second answer is empty, so the server reads the second request on the kept
        // connection and closes it. The repeated request is then the third the server sees and
        // gets "second".
        RawServer raw({{okAnswer("first")}, {QByteArray(), true}, {okAnswer("second")}});
        NetTransport transport;
        QCOMPARE(fetch(transport, raw.url()).body, QByteArray("first"));
        const Fetched again = fetch(transport, raw.url());
        QVERIFY2(again.error == Error::None, qPrintable(again.errorString));
        QCOMPARE(again.body, QByteArray("second"));
        QCOMPARE(raw.connections, 2);
    }

    // A server that sends more than the answer's length leaves bytes on the kept connection
    // that are no answer to the next request: the connection is not used again, whether the
    // bytes were seen while it was idle or are still unread when it is taken.
    void strayBytesOnAKeptConnectionAreNoAnswer_data()
    {
        QTest::addColumn<bool>("seenWhileIdle");
        QTest::newRow("seen while idle") << true;
        QTest::newRow("unread when reused") << false;
    }

    void strayBytesOnAKeptConnectionAreNoAnswer()
    {
        QFETCH(bool, seenWhileIdle);
        // A complete answer in itself, so a transport that took it for the next one would give
        // "stale" without any error.
        const QByteArray stray = okAnswer("stale");
        // In the first row the extra bytes follow 20 milliseconds after the answer. In the second
        // they are empty here, so no timer starts, and sendNow() sends them below.
        RawServer raw({{okAnswer("first"), false, seenWhileIdle ? stray : QByteArray(), 20}, {okAnswer("second")}});
        NetTransport transport;
        QCOMPARE(fetch(transport, raw.url()).body, QByteArray("first"));
        if (seenWhileIdle) {
            // Ten times the delay of the extra bytes, with the event loop running, so the
            // transport sees them while the connection is idle.
            QTest::qWait(200);
        } else {
            // Here before the event loop has read them: the next request follows at once.
            raw.sendNow(stray);
            // Sleeps without running the event loop: the bytes get to the transport's socket, but
            // nothing has read them when the next request starts.
            QThread::msleep(50);
        }
        const Fetched again = fetch(transport, raw.url());
        QVERIFY2(again.error == Error::None, qPrintable(again.errorString));
        QCOMPARE(again.body, QByteArray("second"));
        QCOMPARE(raw.connections, 2);
    }

    void encodedBodyArrivesDecoded()
    {
        QByteArray text;
        // Repeating lines pack well, so the packed and the plain size differ clearly in the checks
        // below.
        for (int i = 0; i < 5000; ++i)
            text += "OBJ8_AIRCRAFT line " + QByteArray::number(i % 17) + '\n';
        const QByteArray packed = Gzip::compressed(text);
        QVERIFY(!packed.isEmpty());
        RawServer raw({{"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + QByteArray::number(packed.size())
                        + "\r\n\r\n" + packed}});
        NetTransport transport;
        const Fetched result = fetch(transport, raw.url());
        QVERIFY2(result.error == Error::None, qPrintable(result.errorString));
        QVERIFY(result.body == text);
        // What the reader gets counts as received and what came over the network counts as wire,
        // so a length from the server must be compared with the second.
        QCOMPARE(result.received, qint64(text.size()));
        QCOMPARE(result.wire, qint64(packed.size()));
        QVERIFY(result.encoded);
        QVERIFY(headerOf(raw.heads.value(0), "Accept-Encoding").contains("gzip"));
    }

    // A resumed body continues the bytes already stored, so it is asked for as stored; so is
    // one whose encoded form failed before.
    void requestHeaders_data()
    {
        QTest::addColumn<qint64>("rangeFrom");
        QTest::addColumn<QByteArray>("ifRange");
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<bool>("identity");
        // A validator alone changes nothing: from position 0 neither Range nor If-Range is sent.
        QTest::newRow("whole body") << qint64(0) << QByteArray("\"tag\"") << true << QByteArray() << false;
        // The range is open at its end: from 1000 it reads bytes=1000- and asks for all that
        // follows the first thousand bytes.
        QTest::newRow("resume") << qint64(1000) << QByteArray("\"tag\"") << true << QByteArray("bytes=1000-") << true;
        QTest::newRow("resume without a validator") << qint64(5) << QByteArray() << true << QByteArray("bytes=5-") << true;
        QTest::newRow("stored form asked for") << qint64(0) << QByteArray() << false << QByteArray() << true;
    }

    void requestHeaders()
    {
        QFETCH(qint64, rangeFrom);
        QFETCH(QByteArray, ifRange);
        QFETCH(bool, compressed);
        QFETCH(QByteArray, range);
        QFETCH(bool, identity);
        RawServer raw({{okAnswer("ok")}});
        NetTransport transport;
        NetRequest request;
        request.url = raw.url();
        request.rangeFrom = rangeFrom;
        request.ifRange = ifRange;
        request.compressed = compressed;
        QCOMPARE(fetch(transport, request).body, QByteArray("ok"));
        const QByteArray head = raw.heads.value(0);
        QCOMPARE(headerOf(head, "Range"), range);
        QCOMPARE(headerOf(head, "If-Range"), rangeFrom > 0 ? ifRange : QByteArray());
        const QByteArray encodings = headerOf(head, "Accept-Encoding");
        // The stored form may be asked for in two ways, by leaving the header out or by naming
        // identity, and both are accepted.
        if (identity)
            QVERIFY2(encodings.isEmpty() || encodings == "identity", encodings.constData());
        else
            QVERIFY2(encodings.contains("gzip") && encodings.contains("br") && encodings.contains("zstd"), encodings.constData());
        QCOMPARE(headerOf(head, "User-Agent"), QByteArray("Mozilla/5.0"));
    }

    void resumedBodyIsWhatTheServerSends()
    {
        const QByteArray content(100000, 'r');
        server->setRangeRequests(true);
        server->setResponse("/file", Response::body(content));
        NetTransport transport;
        NetRequest request;
        request.url = fileUrl("file");
        request.rangeFrom = 60000;
        const Fetched rest = fetch(transport, request);
        QCOMPARE(rest.status, 206);
        // The body holds only what follows the first 60000 bytes, 40000 of them; joining it to the
        // stored part is left to the caller.
        QVERIFY(rest.body == content.mid(60000));
    }

    void connectionFailures_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<Error>("error");
        QTest::addColumn<QString>("text");
        // The placeholder is filled with a port that was free a moment ago.
        QTest::newRow("nothing listens") << "http://127.0.0.1:%1/f" << Error::ConnectionRefused << "Connection refused";
        QTest::newRow("unknown host") << "http://nothing.vireo.invalid/f" << Error::HostNotFound
                                      << "Host nothing.vireo.invalid not found";
    }

    void connectionFailures()
    {
        QFETCH(QString, url);
        QFETCH(Error, error);
        QFETCH(QString, text);
        // Listening and closing again is how a port is found on which nothing answers.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        NetTransport transport;
        // Only an address with a placeholder goes through arg(), which warns when it finds none.
        const Fetched result = fetch(transport, QUrl(url.contains("%1") ? url.arg(port) : url));
        QVERIFY2(result.error == error, qPrintable(result.errorString));
        QCOMPARE(result.errorString, text);
        QCOMPARE(result.lines, QStringList{"Error : 0 - ."});
    }

    // A proxy that wants credentials gets those of the provider, which is asked once more when
    // it refuses them, and never a third time.
    void proxyCredentials_data()
    {
        // The provider's answers in the order it is asked; std::nullopt stands for a user who
        // gives no login.
        QTest::addColumn<QList<std::optional<RequestPolicy::ProxyLogin>>>("answers");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("status");
        const RequestPolicy::ProxyLogin right{"pilot", "right"};
        const RequestPolicy::ProxyLogin wrong{"pilot", "wrong"};
        using Answers = QList<std::optional<RequestPolicy::ProxyLogin>>;
        QTest::newRow("given") << Answers{right} << 1 << 200;
        QTest::newRow("declined") << Answers{std::nullopt} << 1 << 407;
        QTest::newRow("wrong, then right") << Answers{wrong, right} << 2 << 200;
        // The third login would be right, but it must not be reached: the provider is asked twice
        // and the reply ends with 407.
        QTest::newRow("wrong twice") << Answers{wrong, wrong, right} << 2 << 407;
    }

    void proxyCredentials()
    {
        QFETCH(QList<std::optional<RequestPolicy::ProxyLogin>>, answers);
        QFETCH(int, asked);
        QFETCH(int, status);
        // Judges each request by its login and not by its number, so it does not matter how often
        // the transport tries.
        RawServer proxy([](const QByteArray &head, int) {
            if (headerOf(head, "Proxy-Authorization") == "Basic " + QByteArray("pilot:right").toBase64())
                return RawServer::Answer{okAnswer("through")};
            return RawServer::Answer{"HTTP/1.1 407 Proxy Authentication Required\r\n"
                                     "Proxy-Authenticate: Basic realm=\"vireo\"\r\nContent-Length: 4\r\n\r\nnope"};
        });
        // The name without the scheme is what both the provider and the failure line are expected
        // to use.
        const QString name = QStringLiteral("127.0.0.1:%1").arg(proxy.port());
        qputenv("http_proxy", ("http://" + name).toUtf8());
        QStringList askedFor;
        // The function holds references to variables of this test, so cleanup() has to take it
        // away afterwards.
        RequestPolicy::setProxyCredentialsProvider([&](const QString &proxyName) {
            askedFor << proxyName;
            // The first question gets the entry at 0. Past the end of the list the result is
            // std::nullopt, the same as declining.
            return answers.value(askedFor.size() - 1);
        });
        const QUrl url("http://files.vireo.test:8080/f");
        NetTransport transport;
        const Fetched result = fetch(transport, url);
        QCOMPARE(askedFor.size(), asked);
        QStringList names = askedFor;
        names.removeDuplicates();
        QCOMPARE(names, QStringList{name});
        QCOMPARE(result.status, status);
        // A proxy is sent the whole address and not just the path, and looks up the host itself;
        // the transport need not know files.vireo.test.
        QVERIFY(proxy.heads.value(0).startsWith("GET http://files.vireo.test:8080/f HTTP/1.1"));
        if (status == 407) {
            QCOMPARE(result.error, Error::Proxy);
            // The page belongs to the proxy and not to the file that was asked for, so it is not
            // handed on.
            QVERIFY(result.body.isEmpty());
            QCOMPARE(result.lines, QStringList({"Error: The proxy <" + name + "> could not be used: Proxy authentication required.",
                                                "Error : 407 - Proxy Authentication Required."}));
            return;
        }
        QVERIFY2(result.error == Error::None, qPrintable(result.errorString));
        QCOMPARE(result.body, QByteArray("through"));
        // What the proxy took is the session's: nobody is asked again, by this transport or another.
        QCOMPARE(fetch(transport, url).body, QByteArray("through"));
        NetTransport another;
        QCOMPARE(fetch(another, url).body, QByteArray("through"));
        QCOMPARE(askedFor.size(), asked);
    }

    void proxyThatCannotBeUsed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("nothing listens") << "closed" << "Connection refused" << "Error : 0 - .";
        QTest::newRow("unknown proxy host") << "unknown" << "Host proxy.vireo.invalid not found" << "Error : 0 - .";
        // A refused tunnel is no answer from the server, so the last line shows 0. Only the
        // request for a login keeps its own status, 407.
        QTest::newRow("tunnel refused") << "403" << "The tunnel was refused with status 403" << "Error : 0 - .";
        QTest::newRow("tunnel wants credentials nobody gives")
            << "407" << "Proxy authentication required" << "Error : 407 - Proxy Authentication Required.";
    }

    void proxyThatCannotBeUsed()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        QFETCH(QString, lastLine);
        // Only the rows 403 and 407 reach this answer; in the other two the proxy named below is a
        // different one.
        const QByteArray tunnelAnswer = how == "403"
            ? QByteArray("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n")
            : QByteArray("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"v\"\r\n"
                         "Content-Length: 0\r\n\r\n");
        RawServer proxy({{tunnelAnswer}});
        QString name = QStringLiteral("127.0.0.1:%1").arg(proxy.port());
        if (how == "unknown") {
            name = QStringLiteral("proxy.vireo.invalid:3128");
        } else if (how == "closed") {
            // Closed again at the end of this block, so nothing listens on the port when the
            // request is made.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            name = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
        }
        qputenv("http_proxy", ("http://" + name).toUtf8());
        qputenv("https_proxy", ("http://" + name).toUtf8());
        NetTransport transport;
        const Fetched result = fetch(transport, QUrl("https://files.vireo.test/f"));
        QVERIFY2(result.error == Error::Proxy, qPrintable(result.errorString));
        QCOMPARE(result.lines, QStringList({"Error: The proxy <" + name + "> could not be used: " + reason + ".", lastLine}));
        // For an https address the proxy is first asked for a tunnel to host and port, and the
        // refusal comes at this step, before any TLS.
        if (how == "403" || how == "407")
            QVERIFY(proxy.heads.value(0).startsWith("CONNECT files.vireo.test:443 HTTP/1.1"));
    }

    // The local host is never reached through a proxy.
    void localHostBypassesTheProxy()
    {
        // A host that cannot be found: any attempt to use the proxy would fail the request.
        qputenv("http_proxy", "http://proxy.vireo.invalid:3128");
        server->setResponse("/f", Response::body("direct"));
        NetTransport transport;
        const Fetched result = fetch(transport, fileUrl("f"));
        QCOMPARE(result.body, QByteArray("direct"));
    }

    // The verdict on a server's certificate, in the words the failure lines use, against the
    // authorities the program was given or the system's.
    void tlsVerdicts_data()
    {
        QTest::addColumn<TestCertificates::Kind>("kind");
        // False leaves the system's authorities in force, as cleanup() set them; they do not know
        // the one the test made.
        QTest::addColumn<bool>("ownAuthority");
        QTest::addColumn<QString>("problem");
        QTest::newRow("trusted") << TestCertificates::Kind::Trusted << true << QString();
        QTest::newRow("self-signed") << TestCertificates::Kind::SelfSigned << true
                                     << "The certificate is self-signed, and untrusted";
        QTest::newRow("expired") << TestCertificates::Kind::Expired << true << "The certificate has expired";
        QTest::newRow("wrong host") << TestCertificates::Kind::WrongHost << true
                                    << "The host name did not match any of the valid hosts for this certificate";
        QTest::newRow("authority unknown to the system")
            << TestCertificates::Kind::Trusted << false
            << "The issuer certificate of a locally looked up certificate could not be found";
    }

    void tlsVerdicts()
    {
        QFETCH(TestCertificates::Kind, kind);
        QFETCH(bool, ownAuthority);
        QFETCH(QString, problem);
        std::unique_ptr<NginxServer> nginx;
        CHECKED(startTlsServer(kind, NginxServer::Redirect::None, nginx));
        // Set before the transport is made and the request starts, so that the handshake already
        // uses it.
        if (ownAuthority)
            RequestPolicy::setCaCertificates(certificates.authority().toPem());
        NetTransport transport;
        const Fetched result = fetch(transport, QUrl(nginx->tlsBaseUrl() + "file.txt"));
        if (problem.isEmpty()) {
            QVERIFY2(result.error == Error::None, qPrintable(result.errorString));
            QCOMPARE(result.body, QByteArray("served over TLS"));
            return;
        }
        QVERIFY2(result.error == Error::Tls, qPrintable(result.errorString));
        // The reason comes first and the usual line last. The status is 0 because the handshake
        // failed before a request could be sent.
        QCOMPARE(result.lines, QStringList({"Error: The connection to 127.0.0.1 is not secure: " + problem + ".",
                                            "Error : 0 - ."}));
    }

    void redirectsBetweenPlainAndTls_data()
    {
        QTest::addColumn<NginxServer::Redirect>("redirect");
        QTest::addColumn<bool>("startOverTls");
        QTest::addColumn<Error>("error");
        QTest::newRow("plain to TLS is followed") << NginxServer::Redirect::PlainToTls << false << Error::None;
        QTest::newRow("TLS to plain is refused") << NginxServer::Redirect::TlsToPlain << true << Error::InsecureRedirect;
    }

    void redirectsBetweenPlainAndTls()
    {
        QFETCH(NginxServer::Redirect, redirect);
        QFETCH(bool, startOverTls);
        QFETCH(Error, error);
        std::unique_ptr<NginxServer> nginx;
        CHECKED(startTlsServer(TestCertificates::Kind::Trusted, redirect, nginx));
        RequestPolicy::setCaCertificates(certificates.authority().toPem());
        NetTransport transport;
        const QUrl url((startOverTls ? nginx->tlsBaseUrl() : nginx->baseUrl()) + "file.txt");
        const Fetched result = fetch(transport, url);
        QVERIFY2(result.error == error, qPrintable(result.errorString));
        if (error == Error::None) {
            QCOMPARE(result.body, QByteArray("served over TLS"));
            // The reply gives the address after the redirect, with the scheme and port of the TLS
            // server.
            QCOMPARE(result.url, QUrl(nginx->tlsBaseUrl() + "file.txt"));
        } else {
            QCOMPARE(result.status, 301);
            QVERIFY(result.body.isEmpty());
        }
    }

    // A reader that takes nothing until the end finds the body whole, however the server ended
    // the connection in the meantime.
    void bodyReadOnlyAtTheEnd()
    {
        RawServer raw({{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n", true}});
        NetTransport transport;
        NetReply *reply = transport.get(NetRequest{raw.url()});
        QSignalSpy finished(reply, &NetReply::finished);
        // The reply has to finish although nobody reads: the eleven bytes of the body fit in its
        // buffer.
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->error(), Error::None);
        // The bytes outlive both the end of the reply and the closed connection.
        QCOMPARE(reply->readAll(), QByteArray("hello world"));
        delete reply;
    }

    // A transport with nothing to do lets its kept connections go, so that they do not count
    // against a server's limit while other work (an update after the index run) runs; what it
    // is asked later goes over a new connection.
    void idleTransportClosesItsConnections()
    {
        RawServer server([](const QByteArray &, int) { return RawServer::Answer{okAnswer("idle")}; });
        NetTransport transport(2);
        for (int round = 1; round <= 2; ++round) {
            NetReply *reply = transport.get(NetRequest{server.url()});
            QSignalSpy finished(reply, &NetReply::finished);
            QVERIFY(finished.wait(5000));
            QCOMPARE(reply->readAll(), QByteArray("idle"));
            reply->deleteLater();
            // Still open right after the reply: the connection is first kept for a further request
            // and only then let go.
            QCOMPARE(server.openNow(), 1);
            QTRY_COMPARE_WITH_TIMEOUT(server.openNow(), 0, 5000);
            // The first round opens one connection and the second, after that one was closed,
            // another: the count equals the round.
            QCOMPARE(server.connections, round);
        }
    }

    // Requests over TLS wait for the first connection only until it tells whether it
    // multiplexes; an HTTP/1.1 server gets connections of their own for the others.
    void parallelRequestsOverTls()
    {
        // Declared before the transport, so that the server outlives it when the test ends.
        std::unique_ptr<NginxServer> nginx;
        CHECKED(startTlsServer(TestCertificates::Kind::Trusted, NginxServer::Redirect::None, nginx));
        RequestPolicy::setCaCertificates(certificates.authority().toPem());
        const int perServer = 3;
        NetTransport transport(perServer);
        QList<NetReply *> replies;
        // Three times as many requests as connections, started together while nothing is yet known
        // about the server.
        for (int i = 0; i < 3 * perServer; ++i)
            replies << transport.get(NetRequest{QUrl(nginx->tlsBaseUrl() + "file.txt")});
        QVERIFY(QTest::qWaitFor([&] {
            return std::all_of(replies.cbegin(), replies.cend(), [](const NetReply *reply) { return reply->isFinished(); });
        }, 10000));
        for (NetReply *reply : std::as_const(replies)) {
            QVERIFY2(RequestPolicy::succeeded(reply), qPrintable(reply->errorString()));
            QCOMPARE(reply->readAll(), QByteArray("served over TLS"));
        }
        qDeleteAll(replies);
        // Only the bounds are certain: how many connections are opened depends on how soon the
        // first ones are free again.
        QVERIFY(transport.connectionsOpened() >= 1 && transport.connectionsOpened() <= perServer);
    }


    // Which failed downloads are tried again, and after how long.
    void retryKinds_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // -1 stands for no limit.
        QTest::addColumn<qint64>("bodyLimit");
        QTest::addColumn<DownloadRetry::Kind>("kind");
        // The expected wait as a multiple of the backoff unit, so that the rows do not depend on
        // how long the unit is.
        QTest::addColumn<int>("delayUnits");
        // Adds the empty line that ends the head itself, so each extra header has to bring its own
        // line end.
        const auto status = [](const QByteArray &line, const QByteArray &headers = {}) {
            return "HTTP/1.1 " + line + "\r\nContent-Length: 0\r\n" + headers + "\r\n";
        };
        QTest::newRow("not found") << status("404 Not Found") << qint64(-1) << DownloadRetry::Kind::Final << 1;
        QTest::newRow("unavailable") << status("503 Service Unavailable") << qint64(-1)
                                     << DownloadRetry::Kind::Transient << 1;
        // The server's own wish replaces the usual first wait: 7 units here, which is 70
        // milliseconds with the test's unit.
        QTest::newRow("unavailable, retry later")
            << status("503 Service Unavailable", "Retry-After: 7\r\n") << qint64(-1) << DownloadRetry::Kind::Transient << 7;
        QTest::newRow("too many requests") << status("429 Too Many Requests") << qint64(-1)
                                           << DownloadRetry::Kind::Transient << 1;
        QTest::newRow("cut short") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf") << qint64(-1)
                                   << DownloadRetry::Kind::Transient << 1;
        // A garbled answer may have been an accident on the way and is tried again, unlike a
        // refusal by the server.
        QTest::newRow("garbled") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5, 7\r\n\r\nhello") << qint64(-1)
                                 << DownloadRetry::Kind::Transient << 1;
        // The body has 12 bytes and the limit is 3; another attempt would bring the same body, so
        // this is final.
        QTest::newRow("too large") << okAnswer("far too long") << qint64(3) << DownloadRetry::Kind::Final << 1;
        QTest::newRow("refused redirect") << status("301 Moved Permanently", "Location: ftp://127.0.0.1/f\r\n")
                                          << qint64(-1) << DownloadRetry::Kind::Final << 1;
    }

    void retryKinds()
    {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, bodyLimit);
        QFETCH(DownloadRetry::Kind, kind);
        QFETCH(int, delayUnits);
        DownloadRetry::setBackoffUnit(std::chrono::milliseconds(10));
        // The unit holds for the whole process. The guard puts it back on every way out, also when
        // a check below returns early.
        const auto restore = qScopeGuard([] { DownloadRetry::setBackoffUnit(std::chrono::milliseconds(1000)); });
        // Closes after each answer, which the row "cut short" needs: otherwise its missing six
        // bytes would be waited for until the timeout.
        RawServer raw({{answer, true}});
        NetTransport transport;
        NetRequest request;
        request.url = raw.url();
        request.bodyLimit = bodyLimit;
        NetReply *reply = transport.get(request);
        QSignalSpy finished(reply, &NetReply::finished);
        QVERIFY(finished.wait(5000));
        QVERIFY(!RequestPolicy::succeeded(reply));
        QCOMPARE(DownloadRetry::classify(reply), kind);
        // The wait is computed for final failures as well, where it is one unit; whether to wait
        // at all is decided by classify().
        QCOMPARE(DownloadRetry::delayBefore(1, reply), std::chrono::milliseconds(10 * delayUnits));
        delete reply;
    }
};

VIREO_TEST_MAIN(TstNetTransport)
#include "tst_nettransport.moc"
