#pragma once

#include "childprocess.h"
#include "testcertificates.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A real nginx serving one folder at http://127.0.0.1:PORT<location>, and with a certificate also
// at https://127.0.0.1:TLSPORT<location>, for end-to-end tests that must not depend on the
// project's own idea of HTTP or TLS. Its configuration, pid file, logs and temp
// folders all live in a throw-away prefix folder, so nothing outside it is read or written
// besides the served folder. nginx runs in the foreground as a child process and is stopped by
// the destructor; should the test process die first, the kernel stops it too.
class NginxServer
{
public:
    struct Request
    {
        QByteArray method;
        int status = 0;
        QString path;       // percent-decoded as UTF-8, without the query
        QByteArray rawPath; // the request target exactly as the client sent it
        // Body bytes sent (as they crossed the wire), and the answer's Content-Encoding, empty
        // for none.
        qint64 bodyBytesSent = 0;
        QByteArray contentEncoding;
        // nginx's serial number of the connection the request came on, and when the request
        // began and ended (seconds since the epoch, to the millisecond).
        qint64 connection = 0;
        double began = 0;
        double ended = 0;
    };

    // `location` must start and end with "/".
    explicit NginxServer(const QString &servedFolder, const QString &location = "/package/");
    ~NginxServer();

    NginxServer(const NginxServer &) = delete;
    NginxServer &operator=(const NginxServer &) = delete;

    // Which of the two ports answers every request below the location with a redirect (301) to
    // the same path on the other one.
    enum class Redirect { None, PlainToTls, TlsToPlain };

    // Call before start(): serves over TLS as well, with a certificate of that kind from
    // `certificates`; false, with their errorString(), when it cannot be made.
    bool setTls(TestCertificates &certificates, TestCertificates::Kind kind);
    // Call before start(); needs setTls().
    void setRedirect(Redirect redirect) { redirectRule = redirect; }
    // Call before start(): a file with a "<name>.gz" twin beside it is answered with the twin,
    // as "Content-Encoding: gzip", to a client that accepts gzip (nginx's gzip_static).
    void setPrecompressed(bool served) { precompressed = served; }
    // Call before start(): the TLS port offers HTTP/2 as well (ALPN).
    void setHttp2(bool offered) { http2 = offered; }
    // Call before start(): each answer's body is sent at this rate at most ("32k": bytes per second).
    void setRateLimit(const QByteArray &rate) { rateLimit = rate; }

    // Starts nginx and waits until it answers HTTP. False with errorString() when nginx is missing,
    // rejects its configuration, cannot bind, or does not answer in time.
    bool start(int timeoutMs = 15000);
    void stop();

    QString errorString() const { return error; }
    quint16 port() const { return listenPort; }
    // "http://127.0.0.1:PORT/package/" for the default location.
    QString baseUrl() const;
    quint16 tlsPort() const { return tlsListenPort; }
    // "https://127.0.0.1:TLSPORT/package/" for the default location; empty without setTls().
    QString tlsBaseUrl() const;
    QString accessLogPath() const;
    QString errorLogPath() const;

    // Every request in the access log so far, in the order nginx finished them. A request is
    // logged when nginx has sent its answer, so one that the client has seen the answer to may
    // still be missing for a moment; a later request on the same server is logged after it.
    QList<Request> requests() const;

    // nginx's path, from $VIREO_NGINX, else /usr/sbin/nginx, else the PATH.
    static QString executable();

private:
    bool startOnce(int timeoutMs, bool *portTaken);
    bool writeConfig(QString *problem) const;
    QByteArray serverBlock(const QByteArray &listen, const QByteArray &redirectTarget) const;
    bool waitUntilAnswering(int timeoutMs);
    QString diagnostics() const;

    QString served;
    QString location;
    QTemporaryDir prefix;
    std::unique_ptr<ChildProcess> process;
    quint16 listenPort = 0;
    quint16 tlsListenPort = 0;
    QString certificate;
    QString key;
    Redirect redirectRule = Redirect::None;
    bool precompressed = false;
    bool http2 = false;
    QByteArray rateLimit;
    QString error;
};
