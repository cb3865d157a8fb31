#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QIODevice;
class QTcpSocket;

// A small HTTP/1.1 server for network tests. It lives on the test's own thread and event loop,
// listens on 127.0.0.1 at a free port, serves the files below a root folder and lets a test
// script any answer, including the broken ones a real package server can give (cut bodies,
// closed connections, stalls). Keep-alive and several parallel connections are supported, as
// HTTP clients reuse connections and open several at once; it counts them, so a test can tell
// how many a client opened and kept.
//
// Paths: a request for http://127.0.0.1:PORT/package/a%20b.txt has the raw path
// "/package/a%20b.txt" and the path "/package/a b.txt" (percent-decoded as UTF-8, query dropped).
// Scripted answers are looked up by the raw path first, then by the decoded path, so a test may
// name a path either way.
class HttpTestServer : public QObject
{
    Q_OBJECT

public:
    using HeaderList = QList<QPair<QByteArray, QByteArray>>;

    struct Request
    {
        QByteArray method;
        QString path;       // percent-decoded path, without the query
        QByteArray rawPath; // the request target exactly as sent
        HeaderList headers;

        // The value of the first header of that name (compared case-insensitively), or empty.
        QByteArray header(const QByteArray &name) const;
    };

    struct Response
    {
        enum Behaviour {
            Answer,             // send status, headers and body
            CloseWithoutAnswer, // read the request, then close the connection
            Stall,              // read the request, then neither answer nor close until stop()
        };

        int statusCode = 200;
        QByteArray reasonPhrase = "OK";
        // The body to send; without one the file the path names below the root is served
        // (and 404 "Not Found" when there is none).
        std::optional<QByteArray> content;
        // Sent after Content-Length and Connection; "Connection: close" here closes after the answer.
        HeaderList headers;
        int delayMs = 0;
        // When not negative: the headers announce the whole body, but only this many body bytes
        // are sent before the connection is closed.
        qint64 cutAfterBytes = -1;
        // Sent right after the body, beyond the length the headers announce, as a faulty server may.
        QByteArray strayBytes;
        Behaviour behaviour = Answer;

        static Response status(int code, const QByteArray &reason); // with a small HTML page
        static Response redirect(const QString &location, int code = 301);
        static Response cutOff(qint64 bytes); // the file, cut after that many bytes
        static Response stall();
        static Response closeWithoutAnswer();
        static Response body(const QByteArray &content);
    };

    using Handler = std::function<std::optional<Response>(const Request &)>;

    explicit HttpTestServer(QObject *parent = nullptr);
    ~HttpTestServer() override;

    bool start();
    // Closes the listening socket and every connection, stalled ones included.
    void stop();
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:PORT/"

    void setRoot(const QString &folder);

    // A fixed answer for every request of that path; it takes precedence over the files.
    void setResponse(const QString &path, const Response &response);
    // An answer for the next request of that path only; several calls queue up in order and
    // take precedence over setResponse().
    void setResponseOnce(const QString &path, const Response &response);
    // Forgets the answers of setResponse() and setResponseOnce(); the handler stays.
    void clearResponses();
    // Asked first for every request; std::nullopt falls through to the scripted or file answer.
    // An empty function removes the handler.
    void setHandler(Handler handler);

    // Off by default. When on, every 200 answer carries an ETag (of the file's size and time,
    // or of the scripted body) and "Accept-Ranges: bytes", and a "Range: bytes=<first>-" request
    // whose If-Range (if any) matches that ETag gets the rest of the body as "206 Partial
    // Content". A scripted cut applies to what is sent of that rest.
    void setRangeRequests(bool honoured);
    // Body bytes written to sockets since the start or the last clearRequests().
    qint64 bodyBytesSent() const { return bodyBytes; }

    QVector<Request> requests() const;
    QStringList requestedPaths() const;
    // Also starts the connection counts afresh (from the connections open now).
    void clearRequests();
    int openConnections() const;
    // Connections accepted, and the most that were open at one time, since the start or the last
    // clearRequests(). A connection counts as open from its accept until the server sees it end.
    int connectionsAccepted() const { return accepted; }
    int mostConnectionsAtOnce() const { return mostOpen; }

signals:
    // Emitted for every complete request before it is answered, so a receiver may still script
    // the answer for it.
    void requestReceived(const QString &path);

private:
    struct Connection;

    void acceptConnections();
    void readFromSocket(QTcpSocket *socket);
    void processInput(QTcpSocket *socket);
    void handleRequest(QTcpSocket *socket, const Request &request, bool keepAlive);
    Response chooseResponse(const Request &request);
    std::optional<Response> takeScriptedResponse(const Request &request);
    void answer(QTcpSocket *socket, const Request &request, const Response &response);
    std::unique_ptr<QIODevice> openBody(const Request &request, Response &response) const;
    void sendBody(QTcpSocket *socket);
    void finishResponse(QTcpSocket *socket);
    void rejectMalformedRequest(QTcpSocket *socket);
    void dropConnection(QTcpSocket *socket);
    Connection *connectionOf(QTcpSocket *socket) const;
    QString filePathFor(const QString &requestPath) const;
    QByteArray entityTag(const Request &request, const Response &response) const;
    qint64 servedRangeStart(const Request &request, const QByteArray &tag, qint64 size) const;

    QTcpServer listener;
    QString rootFolder;
    Handler handler;
    QHash<QString, Response> fixedResponses;
    QHash<QString, QQueue<Response>> onceResponses;
    QVector<Request> received;
    std::map<QTcpSocket *, std::unique_ptr<Connection>> connections;
    bool rangeRequests = false;
    qint64 bodyBytes = 0;
    int accepted = 0;
    int mostOpen = 0;
};
