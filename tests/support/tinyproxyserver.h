#pragma once

#include "childprocess.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A real tinyproxy on 127.0.0.1 for tests of the program behind an HTTP proxy. Its
// configuration and log live in a throw-away folder; it runs in the foreground as a child
// process and is stopped by the destructor.
class TinyproxyServer
{
public:
    TinyproxyServer();
    ~TinyproxyServer();

    TinyproxyServer(const TinyproxyServer &) = delete;
    TinyproxyServer &operator=(const TinyproxyServer &) = delete;

    // Call before start(): the proxy wants these credentials (Basic authentication).
    void requireCredentials(const QString &user, const QString &password);
    // Call before start(): the proxy answers every client with 403, as one that does not serve
    // this network.
    void denyEveryone() { denying = true; }

    // False with errorString() when tinyproxy is missing or does not answer in time.
    bool start(int timeoutMs = 15000);
    QString errorString() const { return error; }

    quint16 port() const { return listenPort; }
    // "http://127.0.0.1:PORT", as the http_proxy variable takes it.
    QString address() const;

    // The request lines tinyproxy has logged so far ("GET http://host:port/path HTTP/1.1",
    // "CONNECT host:port HTTP/1.1").
    QStringList requests() const;

    // tinyproxy's path, from the PATH or /usr/bin.
    static QString executable();

private:
    bool startOnce(int timeoutMs);
    bool writeConfig();
    QString logPath() const;

    QTemporaryDir folder;
    std::unique_ptr<ChildProcess> process;
    quint16 listenPort = 0;
    QString user;
    QString password;
    bool denying = false;
    QString error;
};
