/*
 * Answers HTTP requests on loopback sockets with files or scripted responses, driven by socket
 * signals. Bytes gather in a record per socket until a whole request is there; the request is then
 * logged, a response chosen and perhaps delayed, its head written and its body fed in as the
 * socket drains. A finished answer either closes the socket or looks at the gathered input again
 * for the next request. The map from sockets to records decides what is alive: a callback that may
 * run after its connection ended looks the socket up there and gives up when it is gone.
 */
#include "httptestserver.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

// Files are streamed: a chunk is read only when the socket has less than this queued, so even a
// file of several gigabytes costs no more than a few megabytes of memory.
constexpr qint64 ChunkSize = 256 * 1024;
// Compared before a chunk is added, so the queue can pass it by almost one chunk: with 1048575
// bytes queued another 262144 are still written.
constexpr qint64 MaxQueuedBytes = 1024 * 1024;

// The first match wins. A missing header and one with an empty value give the same result, so
// callers cannot tell them apart.
QByteArray valueOf(const HttpTestServer::HeaderList &headers, const QByteArray &name)
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return {};
}

// The paragraph goes in as ready-made HTML, so a caller escapes what it puts there, as redirect()
// does with the address.
QByteArray htmlPage(int code, const QByteArray &reason, const QByteArray &paragraph = {})
{
    const QByteArray title = QByteArray::number(code) + ' ' + reason;
    return "<html>\r\n<head><title>" + title + "</title></head>\r\n<body>\r\n<h1>" + title
           + "</h1>\r\n" + paragraph + "</body>\r\n</html>\r\n";
}

QByteArray redirectReason(int code)
{
    switch (code) {
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    default: return "Redirect";
    }
}

// What processInput() needs besides the request: whether the client wants the connection kept, and
// how many body bytes follow the head.
struct ParsedRequest
{
    HttpTestServer::Request request;
    bool keepAlive = true;
    qint64 bodyLength = 0;
};

// Parses the request line and the headers (everything before the blank line).
std::optional<ParsedRequest> parseHead(const QByteArray &head)
{
    // Splitting at the bare line feed leaves a carriage return on the lines, which the trimmed()
    // calls below remove.
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    // Exactly three parts with single spaces between them: "GET /a HTTP/1.1" passes, while a
    // doubled space makes a fourth, empty part and fails. A target that is a full URL or "*" fails
    // too.
    if (requestLine.size() != 3 || !requestLine[1].startsWith('/')
        || !requestLine[2].startsWith("HTTP/1."))
        return std::nullopt;

    ParsedRequest parsed;
    parsed.request.method = requestLine[0];
    parsed.request.rawPath = requestLine[1];
    // The query is cut off before decoding, so an encoded question mark stays part of the path:
    // "/a%3Fb?c=1" becomes "/a?b".
    parsed.request.path = QUrl::fromPercentEncoding(requestLine[1].split('?').first());
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon <= 0)
            return std::nullopt;
        parsed.request.headers.append(
            qMakePair(lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()));
    }

    const QByteArray connection = parsed.request.header("Connection").toLower();
    // HTTP/1.1 keeps the connection unless told to close it; the other accepted versions close it
    // unless told to keep it.
    parsed.keepAlive = requestLine[2] == "HTTP/1.1" ? !connection.contains("close")
                                                     : connection.contains("keep-alive");
    const QByteArray contentLength = parsed.request.header("Content-Length");
    bool validLength = true;
    // Without the header the length stays 0, and the request ends at the blank line.
    if (!contentLength.isEmpty())
        parsed.bodyLength = contentLength.toLongLong(&validLength);
    // With an unreadable or negative length the end of the request could not be found in the
    // input.
    if (!validLength || parsed.bodyLength < 0)
        return std::nullopt;
    return parsed;
}

std::unique_ptr<QIODevice> openBuffer(const QByteArray &content)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(content);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// contentLength is what the head promises, which for a cut answer can be more than what is sent. A
// non-empty Connection header of the response takes the place of the default one, so that the head
// does not carry two.
QByteArray responseHead(const HttpTestServer::Response &response, qint64 contentLength, bool keepAlive)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.statusCode) + ' '
                      + response.reasonPhrase + "\r\nContent-Length: "
                      + QByteArray::number(contentLength) + "\r\n";
    if (valueOf(response.headers, "Connection").isEmpty())
        head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    for (const auto &header : response.headers)
        head += header.first + ": " + header.second + "\r\n";
    return head + "\r\n";
}

} // namespace

// The state of one socket, owned by the connections map. Requests are taken only in
// ReadingRequest; Stalled and Closing are not left again, they end with the map entry.
struct HttpTestServer::Connection
{
    enum class State { ReadingRequest, Answering, Stalled, Closing };

    State state = State::ReadingRequest;
    QByteArray input;
    bool keepAlive = true;
    // Set only while an answer's body is being sent; sendBody() takes null to mean that there is
    // nothing to do.
    std::unique_ptr<QIODevice> body;
    // Counts what is still to be sent, not what was promised: a cut answer starts with the smaller
    // number.
    qint64 bodyBytesLeft = 0;
    bool closeAfterBody = false;
    QByteArray strayBytes;
};

QByteArray HttpTestServer::Request::header(const QByteArray &name) const
{
    return valueOf(headers, name);
}

HttpTestServer::Response HttpTestServer::Response::status(int code, const QByteArray &reason)
{
    Response response;
    response.statusCode = code;
    response.reasonPhrase = reason;
    response.content = htmlPage(code, reason);
    response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html")));
    return response;
}

// The encoded address goes into Location as it is, but escaped into the page, where an ampersand
// or a quote would otherwise disturb the markup. The page made by status() is replaced, its
// Content-Type stays.
HttpTestServer::Response HttpTestServer::Response::redirect(const QString &location, int code)
{
    const QByteArray target = QUrl(location).toEncoded();
    Response response = status(code, redirectReason(code));
    response.content = htmlPage(code, response.reasonPhrase,
                                "<p>The document has moved <a href=\""
                                    + QString::fromUtf8(target).toHtmlEscaped().toUtf8()
                                    + "\">here</a>.</p>\r\n");
    response.headers.append(qMakePair(QByteArray("Location"), target));
    return response;
}

// With 0 the head still goes out, and the connection closes without a single body byte.
HttpTestServer::Response HttpTestServer::Response::cutOff(qint64 bytes)
{
    Response response;
    response.cutAfterBytes = bytes;
    return response;
}

HttpTestServer::Response HttpTestServer::Response::stall()
{
    Response response;
    response.behaviour = Stall;
    return response;
}

HttpTestServer::Response HttpTestServer::Response::closeWithoutAnswer()
{
    Response response;
    response.behaviour = CloseWithoutAnswer;
    return response;
}

HttpTestServer::Response HttpTestServer::Response::body(const QByteArray &content)
{
    Response response;
    response.content = content;
    return response;
}

HttpTestServer::HttpTestServer(QObject *parent)
    : QObject(parent)
{
    connect(&listener, &QTcpServer::newConnection, this, &HttpTestServer::acceptConnections);
}

// The sockets are children of the listener, which is destroyed after the connections map. Without
// stop() they would end only then, and their signals would still lead to dropConnection() and a
// map that is gone.
HttpTestServer::~HttpTestServer()
{
    stop();
}

bool HttpTestServer::start()
{
    // Port 0 lets the system choose, so port() and baseUrl() are of use only after this succeeded.
    return listener.listen(QHostAddress::LocalHost, 0);
}

void HttpTestServer::stop()
{
    listener.close();
    // Aborting a socket emits disconnected() at once, so the map must not be walked while
    // dropConnection() could change it.
    const auto open = std::move(connections);
    // A moved-from map is valid but its content is unspecified; this makes sure that
    // connectionOf() finds nothing from here on.
    connections.clear();
    for (const auto &entry : open) {
        QTcpSocket *socket = entry.first;
        socket->disconnect(this);
        socket->abort();
        // Deferred because stop() may be called from within a signal of this very socket, for
        // instance by a receiver of requestReceived().
        socket->deleteLater();
    }
}

quint16 HttpTestServer::port() const
{
    return listener.serverPort();
}

QString HttpTestServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(port());
}

void HttpTestServer::setRoot(const QString &folder)
{
    rootFolder = folder;
}

void HttpTestServer::setResponse(const QString &path, const Response &response)
{
    fixedResponses.insert(path, response);
}

void HttpTestServer::setResponseOnce(const QString &path, const Response &response)
{
    onceResponses[path].enqueue(response);
}

void HttpTestServer::clearResponses()
{
    fixedResponses.clear();
    onceResponses.clear();
}

void HttpTestServer::setHandler(Handler newHandler)
{
    handler = std::move(newHandler);
}

QVector<HttpTestServer::Request> HttpTestServer::requests() const
{
    return received;
}

QStringList HttpTestServer::requestedPaths() const
{
    QStringList paths;
    for (const Request &request : received)
        paths.append(request.path);
    return paths;
}

void HttpTestServer::clearRequests()
{
    received.clear();
    bodyBytes = 0;
    accepted = 0;
    // Connections that are still open count here but not in accepted: with two open, the counts
    // restart at 0 accepted and 2 at once.
    mostOpen = openConnections();
}

void HttpTestServer::setRangeRequests(bool honoured)
{
    rangeRequests = honoured;
}

// The quotes belong to the tag, since If-Range is compared with them included. The response has to
// be the one openBody() has settled, as its content decides which kind of tag is made.
QByteArray HttpTestServer::entityTag(const Request &request, const Response &response) const
{
    if (response.content)
        return '"' + QCryptographicHash::hash(*response.content, QCryptographicHash::Md5).toHex() + '"';
    const QFileInfo info(filePathFor(request.path));
    return '"' + QByteArray::number(info.size()) + '-'
           + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '"';
}

// Where the body starts for the request's "bytes=<first>-" range; 0 for the whole body.
qint64 HttpTestServer::servedRangeStart(const Request &request, const QByteArray &tag, qint64 size) const
{
    const QByteArray range = request.header("Range").trimmed();
    // Only open-ended ranges are honoured: "bytes=100-" is, while "bytes=100-199" and "bytes=-50"
    // get the whole body.
    if (!range.startsWith("bytes=") || !range.endsWith('-'))
        return 0;
    const QByteArray ifRange = request.header("If-Range");
    // Another tag means that the part the client holds belongs to a different body, so it gets
    // everything. A date in this header does not match a tag either.
    if (!ifRange.isEmpty() && ifRange != tag)
        return 0;
    bool ok = false;
    const qint64 first = range.mid(6).chopped(1).toLongLong(&ok);
    // Of a 500-byte body "bytes=100-" gives 100. "bytes=0-", a start of 500 or more and text that
    // is no number give 0, hence a plain 200 answer.
    return ok && first > 0 && first < size ? first : 0;
}

int HttpTestServer::openConnections() const
{
    return int(connections.size());
}

void HttpTestServer::acceptConnections()
{
    // One newConnection() may stand for several waiting sockets, so the queue is emptied each
    // time.
    while (QTcpSocket *socket = listener.nextPendingConnection()) {
        // The entry comes before the signal connections, because the slots ignore a socket that is
        // not in the map.
        connections.emplace(socket, std::make_unique<Connection>());
        ++accepted;
        mostOpen = qMax(mostOpen, openConnections());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFromSocket(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { sendBody(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { dropConnection(socket); });
        // An error and a disconnect may both be reported for one socket; dropConnection() acts on
        // the first only.
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { dropConnection(socket); });
    }
}

void HttpTestServer::readFromSocket(QTcpSocket *socket)
{
    Connection *connection = connectionOf(socket);
    if (!connection)
        return;
    // Bytes are collected in every state; processInput() decides whether it is time to look at
    // them.
    connection->input += socket->readAll();
    processInput(socket);
}

// Takes the next complete request from the connection's input, if there is one and the previous
// answer is done; requests arriving meanwhile wait in the input.
void HttpTestServer::processInput(QTcpSocket *socket)
{
    Connection *connection = connectionOf(socket);
    if (!connection || connection->state != Connection::State::ReadingRequest)
        return;
    const int headEnd = connection->input.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const std::optional<ParsedRequest> parsed = parseHead(connection->input.left(headEnd));
    if (!parsed) {
        rejectMalformedRequest(socket);
        return;
    }
    // The 4 stands for the "\r\n\r\n" after the head: a head of 60 bytes with a body of 10 needs
    // 74 bytes of input.
    const qint64 requestLength = headEnd + 4 + parsed->bodyLength;
    // Nothing has been removed yet, so the head is simply parsed again when more bytes arrive.
    if (connection->input.size() < requestLength)
        return;
    // The request's body is dropped here, as Request has no place for it; bytes behind it belong
    // to the next request and stay.
    connection->input.remove(0, int(requestLength));
    handleRequest(socket, parsed->request, parsed->keepAlive);
}

void HttpTestServer::handleRequest(QTcpSocket *socket, const Request &request, bool keepAlive)
{
    Connection *connection = connectionOf(socket);
    // Set before the signal goes out: if a receiver runs an event loop, further input then waits
    // instead of starting a second request on this connection.
    connection->state = Connection::State::Answering;
    connection->keepAlive = keepAlive;
    received.append(request);

    // Receivers and the handler may stop the server, which ends this connection.
    emit requestReceived(request.path);
    if (!connectionOf(socket))
        return;
    const Response response = chooseResponse(request);
    if (!connectionOf(socket))
        return;

    if (response.delayMs <= 0) {
        answer(socket, request, response);
        return;
    }
    // The socket as context cancels the timer once the socket is deleted; the check inside covers
    // the time between dropConnection() and that deletion. Request and response are captured as
    // copies because the caller's are gone by then.
    QTimer::singleShot(response.delayMs, socket, [this, socket, request, response] {
        if (connectionOf(socket))
            answer(socket, request, response);
    });
}

HttpTestServer::Response HttpTestServer::chooseResponse(const Request &request)
{
    // A copy, so that a handler may replace itself.
    const Handler currentHandler = handler;
    if (currentHandler) {
        if (std::optional<Response> response = currentHandler(request))
            return *response;
    }
    if (std::optional<Response> response = takeScriptedResponse(request))
        return *response;
    // Has no content, which openBody() takes as the order to serve the file.
    return Response();
}

std::optional<HttpTestServer::Response> HttpTestServer::takeScriptedResponse(const Request &request)
{
    // The raw path still has its query, so an answer set for "/a?x=1" serves that query only,
    // while one set for "/a" serves "/a" with any query.
    const QStringList keys{QString::fromUtf8(request.rawPath), request.path};
    // Both keys are tried among the queued answers before either is tried among the fixed ones, so
    // a one-time answer under the decoded path beats a fixed one under the raw path.
    for (const QString &key : keys) {
        const auto once = onceResponses.find(key);
        if (once == onceResponses.end())
            continue;
        // No queue in the map is empty: setResponseOnce() fills one as it creates it, and the
        // check below removes one that has run out. So dequeue() has an element to take.
        const Response response = once->dequeue();
        if (once->isEmpty())
            onceResponses.erase(once);
        return response;
    }
    for (const QString &key : keys) {
        const auto fixed = fixedResponses.constFind(key);
        if (fixed != fixedResponses.constEnd())
            return *fixed;
    }
    return std::nullopt;
}

void HttpTestServer::answer(QTcpSocket *socket, const Request &request, const Response &response)
{
    // Not checked for null: handleRequest() has looked the connection up just before each call.
    Connection *connection = connectionOf(socket);
    if (response.behaviour == Response::Stall) {
        connection->state = Connection::State::Stalled;
        return;
    }
    if (response.behaviour == Response::CloseWithoutAnswer) {
        connection->state = Connection::State::Closing;
        socket->disconnectFromHost();
        return;
    }

    // A copy to work on, as openBody() may turn it into a 404 and the range code adds headers.
    Response sent = response;
    std::unique_ptr<QIODevice> body = openBody(request, sent);
    qint64 start = 0;
    // Looked at after openBody(), so that a 404 made there gets neither a tag nor a range.
    if (rangeRequests && sent.statusCode == 200) {
        const QByteArray tag = entityTag(request, sent);
        sent.headers.append(qMakePair(QByteArray("ETag"), tag));
        sent.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
        start = servedRangeStart(request, tag, body->size());
        // With a body of 1000 bytes and "Range: bytes=400-" the answer becomes 206 with "bytes
        // 400-999/1000", a Content-Length of 600 and a body read from offset 400.
        if (start > 0) {
            sent.statusCode = 206;
            sent.reasonPhrase = "Partial Content";
            sent.headers.append(qMakePair(QByteArray("Content-Range"),
                                          "bytes " + QByteArray::number(start) + '-' + QByteArray::number(body->size() - 1)
                                              + '/' + QByteArray::number(body->size())));
            body->seek(start);
        }
    }
    const qint64 length = body->size() - start;
    // Either side can end the connection: the client by its request, the script by a "Connection:
    // close" header.
    const bool keepAlive = connection->keepAlive
                           && !valueOf(sent.headers, "Connection").toLower().contains("close");
    socket->write(responseHead(sent, length, keepAlive));

    const bool cut = sent.cutAfterBytes >= 0;
    // With 600 bytes promised, a cut after 100 sends 100 and one after 900 sends all 600; the
    // connection closes in both cases.
    connection->bodyBytesLeft = cut ? qMin(sent.cutAfterBytes, length) : length;
    connection->closeAfterBody = cut || !keepAlive;
    // Left out of a cut answer, where the client would count them as part of the body it still
    // expects.
    connection->strayBytes = cut ? QByteArray() : sent.strayBytes;
    connection->body = std::move(body);
    sendBody(socket);
}

// The file the path names below the root, unless the answer brings its own body; a path without
// a readable file turns the answer into 404 "Not Found".
std::unique_ptr<QIODevice> HttpTestServer::openBody(const Request &request, Response &response) const
{
    if (!response.content) {
        const QString path = filePathFor(request.path);
        auto file = std::make_unique<QFile>(path);
        // The path is empty when there is no root folder or when the request has a ".." segment;
        // both end as a 404.
        if (!path.isEmpty() && !QFileInfo(path).isDir() && file->open(QIODevice::ReadOnly))
            return file;
        // Replaces the whole response, including a scripted cut, stray bytes and headers: cutOff()
        // for a missing file yields a complete 404 page.
        response = Response::status(404, "Not Found");
    }
    return openBuffer(*response.content);
}

// Called once by answer() and then on each bytesWritten(), so that the body advances at the pace
// at which the client takes it.
void HttpTestServer::sendBody(QTcpSocket *socket)
{
    Connection *connection = connectionOf(socket);
    if (!connection || !connection->body)
        return;
    while (connection->bodyBytesLeft > 0 && socket->bytesToWrite() < MaxQueuedBytes) {
        const QByteArray chunk = connection->body->read(qMin(ChunkSize, connection->bodyBytesLeft));
        if (chunk.isEmpty()) {
            // The file shrank or became unreadable: the promised length cannot be kept.
            connection->bodyBytesLeft = 0;
            connection->closeAfterBody = true;
            break;
        }
        socket->write(chunk);
        bodyBytes += chunk.size();
        connection->bodyBytesLeft -= chunk.size();
    }
    // Holds at once for an empty body, for which the loop does not run, so that such an answer is
    // finished as well.
    if (connection->bodyBytesLeft == 0)
        finishResponse(socket);
}

void HttpTestServer::finishResponse(QTcpSocket *socket)
{
    Connection *connection = connectionOf(socket);
    // Marks the answer as done: bytesWritten() signals for bytes still queued then find no body
    // and change nothing.
    connection->body.reset();
    socket->write(std::exchange(connection->strayBytes, QByteArray()));
    if (connection->closeAfterBody) {
        connection->state = Connection::State::Closing;
        // Sends what is still queued before closing.
        socket->disconnectFromHost();
        return;
    }
    connection->state = Connection::State::ReadingRequest;
    // The next request may already lie in the input, and no further readyRead() would announce it.
    processInput(socket);
}

// Where a malformed request ends is unknown, so the rest of the input cannot be divided into
// requests and the connection has to close. Such a request is neither recorded nor announced by
// requestReceived().
void HttpTestServer::rejectMalformedRequest(QTcpSocket *socket)
{
    Connection *connection = connectionOf(socket);
    connection->state = Connection::State::Closing;
    const Response badRequest = Response::status(400, "Bad Request");
    socket->write(responseHead(badRequest, badRequest.content->size(), false) + *badRequest.content);
    socket->disconnectFromHost();
}

// Runs inside the socket's own signals, so the socket is only scheduled for deletion. Its
// Connection is destroyed at once, and pointers to it taken earlier no longer hold.
void HttpTestServer::dropConnection(QTcpSocket *socket)
{
    const auto entry = connections.find(socket);
    if (entry == connections.end())
        return;
    connections.erase(entry);
    socket->disconnect(this);
    socket->deleteLater();
}

// The pointer holds until something drops the connection, so it has to be fetched again after code
// that may do so, such as a signal or the handler.
HttpTestServer::Connection *HttpTestServer::connectionOf(QTcpSocket *socket) const
{
    const auto entry = connections.find(socket);
    return entry == connections.end() ? nullptr : entry->second.get();
}

QString HttpTestServer::filePathFor(const QString &requestPath) const
{
    // Works on the decoded path, so "%2e%2e" counts as ".." too. Only a whole segment matches:
    // "/a..b" passes.
    if (rootFolder.isEmpty() || requestPath.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return {};
    // No separator is needed, as parseHead() accepts only targets that start with a slash.
    return rootFolder + requestPath;
}
