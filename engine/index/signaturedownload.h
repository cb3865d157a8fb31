#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

class NetReply;
class NetTransport;

// Fetches the signature that lies beside a server's index, a few hundred bytes, into memory,
// with the transport's rules for every request (proxies, TLS, redirects, the timeout).
class SignatureDownload : public QObject
{
    Q_OBJECT

public:
    // A signature lists a handful of files; a body beyond this is no signature.
    static constexpr qint64 SizeLimit = 64 * 1024;

    explicit SignatureDownload(QObject *parent = nullptr);
    ~SignatureDownload() override;

    // Forgets any earlier download and asks for `url`.
    void start(const QUrl &url);
    // Aborts the request in flight; it then reports failed().
    void abort();
    // Forgets the download: its request is aborted and reports nothing more.
    void discard();

signals:
    void received(const QByteArray &body);
    // The server answered, but with no signature: an HTTP error, or a body too large to be one.
    void missing();
    // No answer came (the network, TLS, a proxy); the reply is valid during the call.
    void failed(const NetReply *reply);

private:
    void complete();

    NetTransport *transport;
    QPointer<NetReply> reply;
    QByteArray body;
};
