#pragma once

#include "netrequest.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

class NetTransport;

// One GET of a NetTransport, seen from its reader. It lives on the transport's thread, and every
// signal comes from the transport's event handling, never from inside libcurl, so a handler may
// read, abort or delete (deleteLater) the reply as it likes.
//
// Order of signals: metaDataChanged() once the head of the final answer is there (redirects are
// followed inside the reply, so it is never a redirect that is followed); readyRead() whenever
// more of the body is buffered; downloadProgress(); finished() exactly once, last. What is
// buffered may still be read after finished().
class NetReply : public QObject
{
    Q_OBJECT

public:
    enum class Error {
        None,
        Cancelled,           // abort() was called
        TimedOut,            // no data arrived for the transfer timeout
        ConnectionRefused,
        HostNotFound,
        ConnectionClosed,    // the server closed before the answer or its body was whole
        Tls,                 // handshake or certificate check failed; see tlsErrors()
        Proxy,               // the proxy could not be used, or wants credentials nobody gave
        InsecureRedirect,    // https to http, or to another scheme
        TooManyRedirects,
        TooLarge,            // the body passed the request's bodyLimit
        Protocol,            // an answer that breaks HTTP's framing or cannot be decoded
        Other,
    };

    ~NetReply() override;

    const NetRequest &request() const { return asked; }
    // The address of the final answer: the asked one, or where redirects led.
    QUrl url() const { return currentUrl; }

    // The final answer's status line and head; 0 and empty while there is none.
    int status() const { return statusCode; }
    QByteArray reasonPhrase() const { return reason; }
    bool hasRawHeader(const QByteArray &name) const;
    // The value of a header (names compared without case); repeated headers joined with ", ".
    QByteArray rawHeader(const QByteArray &name) const;
    // The length the head announces for the body as it crosses the wire (encoded), -1 if none
    // or if it is no single number.
    qint64 contentLength() const;
    // True when the body crossed the wire in a Content-Encoding other than identity.
    bool isEncoded() const;

    bool isFinished() const { return ended; }
    bool isRunning() const { return !ended; }
    Error error() const { return failure; }
    // What went wrong, in a few words: "Connection refused", "Host example.net not found",
    // "Connection closed after 1000 of 5000 bytes", "Insecure redirect", "Operation timed out".
    // Empty for Error::None.
    QString errorString() const { return failureText; }
    // For Error::Tls: the host whose check failed and why ("The certificate has expired").
    QString tlsHost() const { return tlsFailedHost; }
    QStringList tlsErrors() const { return tlsReasons; }
    // "host:port" of the proxy the request went through; empty for a direct connection.
    QString proxyName() const { return proxy; }

    // Body bytes buffered for the reader (decoded).
    qint64 bytesAvailable() const;
    QByteArray read(qint64 maxSize);
    QByteArray readAll();
    // Body bytes handed to the reader so far, buffered ones included (decoded).
    qint64 bytesReceived() const { return received; }
    // Body bytes of the final answer as they crossed the wire (before decoding).
    qint64 wireBytes() const { return onWire; }
    // True when the answer came over a connection that carries many requests at once (HTTP/2):
    // more requests than connections may then be in flight without waiting for each other.
    bool isMultiplexed() const { return multiplexed; }

    // Ends the reply at once with Error::Cancelled, unless it has already finished; finished()
    // is emitted before this returns. Nothing more is read from its connection.
    void abort();

signals:
    void metaDataChanged();
    void readyRead();
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void finished();

private:
    friend class NetTransport;
    NetReply(const NetRequest &request, NetTransport &transport);

    NetTransport *transport;
    const NetRequest asked;
    QUrl currentUrl;
    int statusCode = 0;
    QByteArray reason;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool ended = false;
    Error failure = Error::None;
    QString failureText;
    QString tlsFailedHost;
    QStringList tlsReasons;
    QString proxy;
    QByteArray buffer;
    qint64 received = 0;
    qint64 onWire = 0;
    bool multiplexed = false;
    // The transport's own state of this reply (the easy handle, redirects taken, pause, the time
    // of the last data).
    struct Transfer;
    Transfer *transfer = nullptr;
};
