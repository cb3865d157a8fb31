#pragma once

#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>

// A throw-away certificate authority and server certificates signed by it, made with the
// `openssl` command line tool, for tests of TLS against a real server on 127.0.0.1. Nothing but
// the test's own trust settings ever trusts the authority.
class TestCertificates
{
public:
    // What the server certificate is like.
    enum class Kind {
        Trusted,    // signed by the authority, for 127.0.0.1 and the server name
        SelfSigned, // for 127.0.0.1, but signed by itself
        Expired,    // signed by the authority, for 127.0.0.1, no longer valid
        WrongHost,  // signed by the authority, for another host name
    };

    // Call before server(): a host name trusted certificates are for besides 127.0.0.1.
    void setServerName(const QString &name) { serverName = name; }

    // Makes the authority; false with errorString() when openssl is missing or fails.
    bool make();
    QString errorString() const { return error; }

    QSslCertificate authority() const;

    // Makes (once) a server certificate of that kind and its key; the paths of the PEM files.
    bool server(Kind kind, QString *certificateFile, QString *keyFile);

    // openssl's path, from the PATH.
    static QString executable();

private:
    bool openssl(const QStringList &arguments);
    QString path(const QString &name) const;

    QTemporaryDir folder;
    QString serverName;
    QString error;
};
