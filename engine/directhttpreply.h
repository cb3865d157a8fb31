#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QPointer>

class DirectHttpManager;
class QTcpSocket;

// One GET over HTTP/1.1 on a connection of its manager, read where the manager lives. It looks
// to its reader like one of Qt's replies: the same attributes, headers, error codes, signals in
// the same order, a bounded read buffer, and abort() ending it at once. The body is read straight
// from the socket's buffer. An answer that redirects is handed to Qt, whose reply this one then
// passes on, so redirects follow the request's policy exactly as Qt applies it.
class DirectHttpReply : public QNetworkReply
{
    Q_OBJECT

public:
    DirectHttpReply(const QNetworkRequest &request, DirectHttpManager &manager);
    ~DirectHttpReply() override;

    void abort() override;
    qint64 bytesAvailable() const override;
    void setReadBufferSize(qint64 size) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    enum class Stage { Head, Body, Done, Forwarded };
    enum class Framing { Length, Chunked, UntilClose, Empty };
    enum class ChunkStep { Size, Data, DataEnd, Trailer, Ended };

    void send();
    void attach(QTcpSocket *socket);
    QByteArray requestHead() const;
    void readFromConnection();
    bool readHead();
    bool takeStatusLine(const QByteArray &line);
    void takeHeaderLine(const QByteArray &line);
    void endOfHead();
    bool isRedirect() const;
    bool publishHead();
    void deliverBody();
    qint64 bodyBytesBuffered() const;
    bool readChunkFraming();
    bool takeFramingLine(QByteArray *line);
    bool bufferedChunksComplete() const;
    bool bodyComplete() const;
    void connectionClosed();
    QString closedEarlyText() const;
    void connectionFailed(QAbstractSocket::SocketError error);
    bool retryOnFreshConnection();
    void deliverBodyLater();
    void finishNormally();
    void finishWithError(NetworkError code, const QString &text);
    void releaseConnectionWhenRead();
    void dropConnection();
    void forwardToQt();
    void copyForwardedHead();
    void forwardedFinished();
    qint64 socketBufferSize() const;

    DirectHttpManager &manager;
    QTcpSocket *connection = nullptr;
    QPointer<QNetworkReply> forwarded;
    Stage stage = Stage::Head;
    Framing framing = Framing::UntilClose;
    bool connectionReused = false;
    bool keepAlive = false;
    // The answer's head as it is read.
    int statusCode = 0;
    QByteArray reasonPhrase;
    bool http10 = false;
    qint64 headBytes = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The body: its announced length (-1 when unknown), what the reader has taken, what has been
    // reported as arrived, and for a chunked body what is left of the current chunk.
    qint64 contentLength = -1;
    qint64 consumed = 0;
    qint64 reportedArrived = 0;
    ChunkStep chunkStep = ChunkStep::Size;
    qint64 chunkLeft = 0;
    qint64 trailerBytes = 0;
    bool framingBroken = false;
    // The end of a body that runs until the connection closes.
    bool closedAtEnd = false;
};
