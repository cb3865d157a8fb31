#include "directhttpreply.h"

#include "directhttpmanager.h"
#include "requestpolicy.h"

#include <QCoreApplication>
#include <QTcpSocket>

namespace {
// An answer head or a chunked body's trailer, or a line of chunk framing, longer than this is no
// answer of a file server.
constexpr qint64 MaxHeadBytes = 64 * 1024;
constexpr qint64 MaxFramingLine = 4 * 1024;

QString qtText(const char *text)
{
    return QCoreApplication::translate("QNetworkReply", text);
}

QByteArray withoutLineEnd(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The codes Qt gives a finished answer of these statuses.
QNetworkReply::NetworkError errorForStatus(int status)
{
    switch (status) {
    case 401: return QNetworkReply::AuthenticationRequiredError;
    case 403: return QNetworkReply::ContentAccessDenied;
    case 404: return QNetworkReply::ContentNotFoundError;
    case 405: return QNetworkReply::ContentOperationNotPermittedError;
    case 407: return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409: return QNetworkReply::ContentConflictError;
    case 410: return QNetworkReply::ContentGoneError;
    case 418: return QNetworkReply::ProtocolInvalidOperationError;
    case 500: return QNetworkReply::InternalServerError;
    case 501: return QNetworkReply::OperationNotImplementedError;
    case 503: return QNetworkReply::ServiceUnavailableError;
    default:
        return status < 500 ? QNetworkReply::UnknownContentError : QNetworkReply::UnknownServerError;
    }
}

QNetworkReply::NetworkError errorForSocket(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::HostNotFoundError: return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::RemoteHostClosedError: return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::SocketTimeoutError: return QNetworkReply::TimeoutError;
    case QAbstractSocket::NetworkError: return QNetworkReply::TemporaryNetworkFailureError;
    default: return QNetworkReply::UnknownNetworkError;
    }
}
} // namespace

DirectHttpReply::DirectHttpReply(const QNetworkRequest &request, DirectHttpManager &manager)
    : QNetworkReply(&manager), manager(manager)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(QNetworkAccessManager::GetOperation);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    send();
}

DirectHttpReply::~DirectHttpReply()
{
    dropConnection();
    // Qt's reply stays a child of the manager, which deletes every reply below it one by one
    // when it goes: a reply of Qt's below this one would be deleted twice.
    if (forwarded) {
        forwarded->disconnect(this);
        forwarded->abort();
        forwarded->deleteLater();
    }
}

void DirectHttpReply::send()
{
    bool reused = false;
    QTcpSocket *socket = manager.takeConnection(url(), &reused);
    connectionReused = reused;
    attach(socket);
}

void DirectHttpReply::attach(QTcpSocket *socket)
{
    connection = socket;
    socket->setParent(this);
    socket->setReadBufferSize(socketBufferSize());
    connect(socket, &QIODevice::readyRead, this, &DirectHttpReply::readFromConnection);
    connect(socket, &QAbstractSocket::disconnected, this, &DirectHttpReply::connectionClosed);
    connect(socket, &QAbstractSocket::errorOccurred, this, &DirectHttpReply::connectionFailed);
    // A connection still being made sends this once it stands.
    socket->write(requestHead());
}

qint64 DirectHttpReply::socketBufferSize() const
{
    // Room for a whole answer head whatever bound the reader chose; 0 is no bound at all.
    const qint64 size = readBufferSize();
    return size == 0 ? 0 : qMax(size, MaxHeadBytes);
}

void DirectHttpReply::setReadBufferSize(qint64 size)
{
    QNetworkReply::setReadBufferSize(size);
    if (connection)
        connection->setReadBufferSize(socketBufferSize());
    if (forwarded)
        forwarded->setReadBufferSize(size);
}

QByteArray DirectHttpReply::requestHead() const
{
    QByteArray target = url().toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    QByteArray host = url().host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url().port() != -1 && url().port() != 80)
        host += ':' + QByteArray::number(url().port());
    QByteArray head = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    const QNetworkRequest asked = request();
    for (const QByteArray &name : asked.rawHeaderList())
        head += name + ": " + asked.rawHeader(name) + "\r\n";
    if (!asked.hasRawHeader("User-Agent"))
        head += "User-Agent: Mozilla/5.0\r\n";
    // The body is wanted as the server stores it: its size and checksum are what gets checked.
    head += "Connection: Keep-Alive\r\nAccept-Encoding: identity\r\n\r\n";
    return head;
}

void DirectHttpReply::readFromConnection()
{
    if (stage == Stage::Head && !readHead())
        return;
    if (stage == Stage::Body)
        deliverBody();
}

// True once the head is complete and the body stage has begun.
bool DirectHttpReply::readHead()
{
    while (stage == Stage::Head && connection->canReadLine()) {
        const QByteArray raw = connection->readLine(MaxHeadBytes + 1);
        headBytes += raw.size();
        if (headBytes > MaxHeadBytes || !raw.endsWith('\n')) {
            finishWithError(ProtocolFailure, qtText("Invalid HTTP reply header"));
            return false;
        }
        const QByteArray line = withoutLineEnd(raw);
        if (statusCode == 0) {
            if (!line.isEmpty() && !takeStatusLine(line)) {
                finishWithError(ProtocolFailure, qtText("Invalid HTTP reply header"));
                return false;
            }
        } else if (!line.isEmpty()) {
            takeHeaderLine(line);
        } else {
            endOfHead();
        }
    }
    if (stage == Stage::Head && connection->bytesAvailable() > MaxHeadBytes)
        finishWithError(ProtocolFailure, qtText("Invalid HTTP reply header"));
    return stage == Stage::Body;
}

bool DirectHttpReply::takeStatusLine(const QByteArray &line)
{
    if (!line.startsWith("HTTP/1."))
        return false;
    http10 = line.startsWith("HTTP/1.0");
    const int space = line.indexOf(' ');
    if (space < 0)
        return false;
    const QByteArray rest = line.mid(space + 1);
    const int second = rest.indexOf(' ');
    bool ok = false;
    const int code = rest.left(second < 0 ? rest.size() : second).toInt(&ok);
    if (!ok || code < 100 || code > 999)
        return false;
    statusCode = code;
    reasonPhrase = second < 0 ? QByteArray() : rest.mid(second + 1);
    return true;
}

void DirectHttpReply::takeHeaderLine(const QByteArray &line)
{
    if ((line.startsWith(' ') || line.startsWith('\t')) && !headers.isEmpty()) {
        headers.last().second += ' ' + line.trimmed();
        return;
    }
    const int colon = line.indexOf(':');
    if (colon > 0)
        headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
}

void DirectHttpReply::endOfHead()
{
    if (statusCode < 200) {
        // An interim answer ("100 Continue"): the real one follows on the same connection.
        statusCode = 0;
        reasonPhrase.clear();
        headers.clear();
        return;
    }
    if (isRedirect()) {
        forwardToQt();
        return;
    }
    if (publishHead())
        emit metaDataChanged();
}

bool DirectHttpReply::isRedirect() const
{
    switch (statusCode) {
    case 301: case 302: case 303: case 305: case 307: case 308:
        break;
    default:
        return false;
    }
    for (const auto &header : headers)
        if (header.first.compare("Location", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool DirectHttpReply::publishHead()
{
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, statusCode);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, reasonPhrase);
    for (const auto &header : qAsConst(headers)) {
        // Repeated headers are one list, as Qt gives them.
        setRawHeader(header.first, hasRawHeader(header.first) ? rawHeader(header.first) + ", " + header.second
                                                              : header.second);
    }
    const std::optional<qint64> length = RequestPolicy::announcedLength(rawHeader("Content-Length"));
    if (statusCode == 204 || statusCode == 304) {
        framing = Framing::Empty;
    } else if (rawHeader("Transfer-Encoding").toLower().contains("chunked")) {
        framing = Framing::Chunked;
    } else if (hasRawHeader("Content-Length") && !length) {
        // Where this body ends, and so where the next answer on the connection begins, is unknown.
        finishWithError(ProtocolFailure, QCoreApplication::translate("DirectHttpReply", "Invalid Content-Length: %1")
                                             .arg(QString::fromLatin1(rawHeader("Content-Length"))));
        return false;
    } else {
        framing = length ? Framing::Length : Framing::UntilClose;
    }
    contentLength = framing == Framing::Length ? *length : framing == Framing::Empty ? 0 : -1;
    const QByteArray connectionHeader = rawHeader("Connection").toLower();
    keepAlive = framing != Framing::UntilClose
        && (http10 ? connectionHeader.contains("keep-alive") : !connectionHeader.contains("close"));
    stage = Stage::Body;
    return true;
}

qint64 DirectHttpReply::bodyBytesBuffered() const
{
    if (!connection)
        return 0;
    const qint64 buffered = connection->bytesAvailable();
    switch (framing) {
    case Framing::Length: return qMin(buffered, contentLength - consumed);
    case Framing::Chunked: return chunkStep == ChunkStep::Data ? qMin(buffered, chunkLeft) : 0;
    case Framing::UntilClose: return buffered;
    case Framing::Empty: return 0;
    }
    return 0;
}

bool DirectHttpReply::bodyComplete() const
{
    switch (framing) {
    case Framing::Length: return consumed + bodyBytesBuffered() >= contentLength;
    case Framing::Chunked: return chunkStep == ChunkStep::Ended;
    case Framing::UntilClose: return closedAtEnd;
    case Framing::Empty: return true;
    }
    return false;
}

// Reads the framing between chunks as far as it has arrived; false when it is broken.
bool DirectHttpReply::readChunkFraming()
{
    QByteArray line;
    while (!framingBroken && connection) {
        switch (chunkStep) {
        case ChunkStep::Data:
            if (chunkLeft > 0)
                return true;
            chunkStep = ChunkStep::DataEnd;
            break;
        case ChunkStep::DataEnd:
            if (!takeFramingLine(&line))
                return !framingBroken;
            framingBroken = !line.isEmpty();
            chunkStep = ChunkStep::Size;
            break;
        case ChunkStep::Size: {
            if (!takeFramingLine(&line))
                return !framingBroken;
            bool ok = false;
            chunkLeft = line.split(';').value(0).trimmed().toLongLong(&ok, 16);
            framingBroken = !ok || chunkLeft < 0;
            chunkStep = chunkLeft == 0 ? ChunkStep::Trailer : ChunkStep::Data;
            break;
        }
        case ChunkStep::Trailer: {
            const bool whole = takeFramingLine(&line);
            // Trailer fields are of no use here and the body is whole already. An endless
            // trailer is not read on: the connection, whose next answer would follow it, goes.
            if (framingBroken || trailerBytes > MaxHeadBytes) {
                framingBroken = false;
                keepAlive = false;
                chunkStep = ChunkStep::Ended;
            } else if (!whole) {
                return true;
            } else if (line.isEmpty()) {
                chunkStep = ChunkStep::Ended;
            }
            break;
        }
        case ChunkStep::Ended:
            return true;
        }
    }
    return !framingBroken;
}

// False while the line has not all arrived, and when it is too long to be one (framingBroken).
bool DirectHttpReply::takeFramingLine(QByteArray *line)
{
    if (!connection->canReadLine()) {
        framingBroken = connection->bytesAvailable() >= MaxFramingLine;
        return false;
    }
    const QByteArray raw = connection->readLine(MaxFramingLine);
    if (chunkStep == ChunkStep::Trailer)
        trailerBytes += raw.size();
    framingBroken = !raw.endsWith('\n');
    *line = withoutLineEnd(raw);
    return !framingBroken;
}

// Whether what the connection holds, read or not, completes the chunked body: the rest of its
// chunks and the last one's size line. The trailer adds nothing to the body, so a close in it or
// before it loses nothing. Asked when the connection has closed, so nothing more comes; a
// reader that takes its time still reads it all.
bool DirectHttpReply::bufferedChunksComplete() const
{
    const QByteArray rest = connection->peek(connection->bytesAvailable());
    qint64 at = 0;
    ChunkStep step = chunkStep;
    qint64 left = chunkLeft;
    QByteArray line;
    const auto nextLine = [&] {
        const int end = rest.indexOf('\n', int(at));
        if (end < 0)
            return false;
        line = withoutLineEnd(rest.mid(int(at), int(end + 1 - at)));
        at = end + 1;
        return true;
    };
    for (;;) {
        switch (step) {
        case ChunkStep::Data:
            if (rest.size() - at < left)
                return false;
            at += left;
            step = ChunkStep::DataEnd;
            break;
        case ChunkStep::DataEnd:
            if (!nextLine() || !line.isEmpty())
                return false;
            step = ChunkStep::Size;
            break;
        case ChunkStep::Size: {
            if (!nextLine())
                return false;
            bool ok = false;
            left = line.split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok || left < 0)
                return false;
            step = left == 0 ? ChunkStep::Trailer : ChunkStep::Data;
            break;
        }
        case ChunkStep::Trailer:
        case ChunkStep::Ended:
            return true;
        }
    }
}

void DirectHttpReply::deliverBody()
{
    if (framing == Framing::Chunked && !readChunkFraming()) {
        finishWithError(ProtocolFailure, qtText("Invalid HTTP chunked body"));
        return;
    }
    // A reader that reads on past the end of a chunk finds the next one there at once: what it
    // took of that one is reported as well.
    while (consumed + bodyBytesBuffered() > reportedArrived) {
        const bool unread = bodyBytesBuffered() > 0;
        reportedArrived = consumed + bodyBytesBuffered();
        emit downloadProgress(reportedArrived, contentLength);
        if (stage != Stage::Body)
            return;
        if (unread)
            emit readyRead();
        if (stage != Stage::Body)
            return;
    }
    if (bodyComplete())
        finishNormally();
}

void DirectHttpReply::deliverBodyLater()
{
    QMetaObject::invokeMethod(this, [this] {
        if (stage == Stage::Body)
            deliverBody();
    }, Qt::QueuedConnection);
}

qint64 DirectHttpReply::bytesAvailable() const
{
    if (!isOpen())
        return 0;
    if (stage == Stage::Forwarded)
        return QNetworkReply::bytesAvailable() + forwarded->bytesAvailable();
    return QNetworkReply::bytesAvailable() + bodyBytesBuffered();
}

qint64 DirectHttpReply::readData(char *data, qint64 maxSize)
{
    if (stage == Stage::Forwarded)
        return forwarded->read(data, maxSize);
    const qint64 wanted = qMin(maxSize, bodyBytesBuffered());
    if (wanted <= 0)
        return stage == Stage::Done ? -1 : 0;
    const qint64 got = connection->read(data, wanted);
    if (got <= 0)
        return got;
    consumed += got;
    if (framing == Framing::Chunked) {
        chunkLeft -= got;
        // The next chunk's size, or the body's end, may be waiting behind this one's data: it is
        // read now, so that the next chunk is there for the reader at once, and the reader is
        // told from the event loop.
        if (chunkLeft == 0) {
            readChunkFraming();
            if (stage == Stage::Body)
                deliverBodyLater();
        }
    }
    if (stage == Stage::Done)
        releaseConnectionWhenRead();
    return got;
}

void DirectHttpReply::connectionClosed()
{
    if (stage == Stage::Head) {
        if (!retryOnFreshConnection())
            finishWithError(RemoteHostClosedError, qtText("Connection closed"));
        return;
    }
    if (stage != Stage::Body)
        return;
    keepAlive = false;
    if (framing == Framing::UntilClose)
        closedAtEnd = true;
    // What arrived before the close is handed over first; a body that is not whole then fails.
    deliverBody();
    if (stage == Stage::Body && framing == Framing::Chunked && bufferedChunksComplete())
        finishNormally();
    if (stage == Stage::Body)
        finishWithError(RemoteHostClosedError, closedEarlyText());
}

// How much of the body had come: a cut that the reader can tell from a server that sent nothing.
QString DirectHttpReply::closedEarlyText() const
{
    const qint64 arrived = consumed + bodyBytesBuffered();
    if (framing == Framing::Length)
        return QCoreApplication::translate("DirectHttpReply", "Connection closed after %1 of %2 bytes")
            .arg(arrived).arg(contentLength);
    return QCoreApplication::translate("DirectHttpReply", "Connection closed after %1 bytes").arg(arrived);
}

void DirectHttpReply::connectionFailed(QAbstractSocket::SocketError error)
{
    if (error == QAbstractSocket::RemoteHostClosedError) {
        connectionClosed();
        return;
    }
    if (stage == Stage::Head && retryOnFreshConnection())
        return;
    if (stage == Stage::Head || stage == Stage::Body)
        finishWithError(errorForSocket(error), connection->errorString());
}

// A kept connection may have been closed by the server while it was idle; the request then goes
// once more on a new one, as long as nothing of an answer has come.
bool DirectHttpReply::retryOnFreshConnection()
{
    if (!connectionReused || headBytes > 0)
        return false;
    connectionReused = false;
    dropConnection();
    attach(DirectHttpManager::newConnection(url()));
    return true;
}

void DirectHttpReply::finishNormally()
{
    stage = Stage::Done;
    setFinished(true);
    if (statusCode >= 400) {
        const NetworkError code = errorForStatus(statusCode);
        setError(code, qtText("Error transferring %1 - server replied: %2")
                           .arg(url().toDisplayString(), QString::fromUtf8(reasonPhrase)));
        emit errorOccurred(code);
    }
    releaseConnectionWhenRead();
    emit finished();
}

void DirectHttpReply::finishWithError(NetworkError code, const QString &text)
{
    if (stage == Stage::Done || stage == Stage::Forwarded)
        return;
    stage = Stage::Done;
    keepAlive = false;
    // The connection stays until the reply goes, so that what arrived can still be read.
    if (connection)
        connection->disconnect(this);
    setError(code, text);
    setFinished(true);
    emit errorOccurred(code);
    emit finished();
}

void DirectHttpReply::releaseConnectionWhenRead()
{
    if (!connection || !keepAlive || !bodyComplete() || bodyBytesBuffered() > 0)
        return;
    if (connection->bytesAvailable() > 0 || connection->state() != QAbstractSocket::ConnectedState) {
        dropConnection();
        return;
    }
    QTcpSocket *socket = connection;
    connection = nullptr;
    socket->disconnect(this);
    manager.keepConnection(socket, url());
}

void DirectHttpReply::dropConnection()
{
    if (!connection)
        return;
    QTcpSocket *socket = connection;
    connection = nullptr;
    socket->disconnect(this);
    socket->abort();
    // May be inside one of its own signals.
    socket->deleteLater();
}

void DirectHttpReply::abort()
{
    if (isFinished())
        return;
    QNetworkReply::close();
    if (stage == Stage::Forwarded) {
        forwarded->abort(); // its end arrives at forwardedFinished()
        return;
    }
    dropConnection();
    stage = Stage::Done;
    setError(OperationCanceledError, qtText("Operation canceled"));
    setFinished(true);
    emit errorOccurred(OperationCanceledError);
    emit finished();
}

// Drops the connection (a redirect's body is of no use) and lets Qt make the request anew.
void DirectHttpReply::forwardToQt()
{
    dropConnection();
    stage = Stage::Forwarded;
    forwarded = manager.getThroughQt(request());
    if (readBufferSize() > 0)
        forwarded->setReadBufferSize(readBufferSize());
    connect(forwarded, &QNetworkReply::metaDataChanged, this, [this] {
        copyForwardedHead();
        emit metaDataChanged();
    });
    connect(forwarded, &QNetworkReply::redirected, this, &QNetworkReply::redirected);
    connect(forwarded, &QNetworkReply::downloadProgress, this, &QNetworkReply::downloadProgress);
    connect(forwarded, &QIODevice::readyRead, this, &QIODevice::readyRead);
    connect(forwarded, &QNetworkReply::finished, this, &DirectHttpReply::forwardedFinished);
}

void DirectHttpReply::copyForwardedHead()
{
    for (const QNetworkRequest::Attribute attribute :
         {QNetworkRequest::HttpStatusCodeAttribute, QNetworkRequest::HttpReasonPhraseAttribute,
          QNetworkRequest::RedirectionTargetAttribute, QNetworkRequest::ConnectionEncryptedAttribute})
        setAttribute(attribute, forwarded->attribute(attribute));
    // Qt also tells of a redirect's head; a null value drops a header and the value parsed from
    // it, which is never replaced otherwise.
    for (const QByteArray &name : rawHeaderList())
        setRawHeader(name, QByteArray());
    for (const auto &header : forwarded->rawHeaderPairs())
        setRawHeader(header.first, header.second);
    setUrl(forwarded->url());
}

void DirectHttpReply::forwardedFinished()
{
    copyForwardedHead();
    // What the manager's handlers noted on it, such as the verdict on a certificate.
    for (const QByteArray &name : forwarded->dynamicPropertyNames())
        setProperty(name.constData(), forwarded->property(name.constData()));
    const NetworkError code = forwarded->error();
    if (code != NoError)
        setError(code, forwarded->errorString());
    setFinished(true);
    if (code != NoError)
        emit errorOccurred(code);
    emit finished();
}
