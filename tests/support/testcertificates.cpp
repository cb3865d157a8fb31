/*
 * Makes certificates by running the openssl tool in a temporary folder and hands out the paths of
 * the files. make() creates the authority's key and certificate; server() signs with them for
 * every kind but the self-signed one, so make() has to succeed first. Each step returns false at
 * the first failing command and leaves its reason in the shared error text.
 */
#include "testcertificates.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const int OpensslTimeoutMs = 30000;

// The name is the stem of the files made for a kind, so each kind has its own key, certificate,
// request and extension file and none overwrites another's.
QString nameOf(TestCertificates::Kind kind)
{
    switch (kind) {
    case TestCertificates::Kind::Trusted:
        return QStringLiteral("trusted");
    case TestCertificates::Kind::SelfSigned:
        return QStringLiteral("self-signed");
    case TestCertificates::Kind::Expired:
        return QStringLiteral("expired");
    case TestCertificates::Kind::WrongHost:
        return QStringLiteral("wrong-host");
    }
    return QString();
}

// P-256 keys are made in a few milliseconds, RSA keys take far longer.
const QStringList NewKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes")};

} // namespace

QString TestCertificates::executable()
{
    return QStandardPaths::findExecutable(QStringLiteral("openssl"));
}

QString TestCertificates::path(const QString &name) const
{
    return folder.filePath(name);
}

// The channels are merged so that the error text holds everything the tool printed. A tool that
// does not start fails here too, because waitForFinished() then returns false.
bool TestCertificates::openssl(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(executable(), arguments);
    if (!process.waitForFinished(OpensslTimeoutMs) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        error = QStringLiteral("openssl %1 failed: %2\n%3")
                    .arg(arguments.join(' '), process.errorString(), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

bool TestCertificates::make()
{
    if (!folder.isValid()) {
        error = QStringLiteral("no temporary folder: %1").arg(folder.errorString());
        return false;
    }
    if (executable().isEmpty()) {
        error = QStringLiteral("openssl is not installed");
        return false;
    }
    // CA:TRUE and keyCertSign are what let a TLS client accept this certificate as the issuer of
    // others.
    return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + NewKey
                   + QStringList{QStringLiteral("-keyout"), path("ca.key"), QStringLiteral("-out"), path("ca.pem"),
                                 QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                 QStringLiteral("/CN=Vireo Test Authority"), QStringLiteral("-addext"),
                                 QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                                 QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
}

// Null when ca.pem is missing or holds no certificate, as before make().
QSslCertificate TestCertificates::authority() const
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(path("ca.pem"));
    return certificates.isEmpty() ? QSslCertificate() : certificates.first();
}

bool TestCertificates::server(Kind kind, QString *certificateFile, QString *keyFile)
{
    const QString name = nameOf(kind);
    *certificateFile = path(name + ".pem");
    *keyFile = path(name + ".key");
    // An existing certificate is returned as it is, so a server name set after the first call for
    // a kind does not reach it.
    if (QFileInfo::exists(*certificateFile))
        return true;

    const QString host = kind == Kind::WrongHost ? QStringLiteral("elsewhere.invalid") : QStringLiteral("127.0.0.1");
    QString altName = kind == Kind::WrongHost ? "DNS:" + host : "IP:" + host;
    if (kind == Kind::Trusted && !serverName.isEmpty())
        altName += ",DNS:" + serverName;
    // The extensions go through a file because "openssl x509 -req" does not by default take them
    // over from the request.
    const QString extensions = path(name + ".ext");
    QFile extensionFile(extensions);
    if (!extensionFile.open(QIODevice::WriteOnly)
        || extensionFile.write(("subjectAltName=" + altName + "\nextendedKeyUsage=serverAuth\n").toLatin1()) < 0) {
        error = QStringLiteral("cannot write %1").arg(extensions);
        return false;
    }
    // Closing writes out the buffered text before openssl reads the file.
    extensionFile.close();

    // Here "req -x509" makes the key and a certificate signed with that same key in one step;
    // neither the authority nor the extension file is used.
    if (kind == Kind::SelfSigned)
        return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + NewKey
                       + QStringList{QStringLiteral("-keyout"), *keyFile, QStringLiteral("-out"), *certificateFile,
                                     QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                     "/CN=" + host, QStringLiteral("-addext"), "subjectAltName=" + altName});

    // The other kinds take two steps: a new key with a request for it, then a certificate the
    // authority signs from that request.
    const QString request = path(name + ".csr");
    if (!openssl(QStringList{QStringLiteral("req")} + NewKey
                 + QStringList{QStringLiteral("-keyout"), *keyFile, QStringLiteral("-out"), request,
                               QStringLiteral("-subj"), "/CN=" + host}))
        return false;
    // A validity that ended the day before it began: expired from the first moment.
    const QString days = kind == Kind::Expired ? QStringLiteral("-1") : QStringLiteral("2");
    // With -CAcreateserial openssl makes the authority's serial number file if there is none yet,
    // so the first signing needs no preparation.
    return openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                    QStringLiteral("-CA"), path("ca.pem"), QStringLiteral("-CAkey"), path("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), *certificateFile,
                    QStringLiteral("-days"), days, QStringLiteral("-extfile"), extensions});
}
