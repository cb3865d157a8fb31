/*
 * Writes a tinyproxy configuration for an unused port, starts the proxy as a child process and
 * waits until it accepts a connection. start() checks what is needed once and leaves each attempt
 * to startOnce(), which takes a new port, has writeConfig() write the file again and replaces the
 * process. Credentials and refusal are read only while the configuration is written, so they have
 * to be set before. requests() reads the log that the configuration names.
 */
#include "tinyproxyserver.h"

#include "childprocess.h"
#include "localport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>

#include <unistd.h>

namespace {

const int PortAttempts = 5;

} // namespace

TinyproxyServer::TinyproxyServer() = default;

TinyproxyServer::~TinyproxyServer()
{
    if (process)
        process->stop();
}

QString TinyproxyServer::executable()
{
    // System services are often installed in /usr/sbin, which an ordinary user's PATH may lack;
    // the fixed folders are tried only when the PATH has nothing.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
    return found.isEmpty()
        ? QStandardPaths::findExecutable(QStringLiteral("tinyproxy"), {QStringLiteral("/usr/bin"), QStringLiteral("/usr/sbin")})
        : found;
}

void TinyproxyServer::requireCredentials(const QString &newUser, const QString &newPassword)
{
    user = newUser;
    password = newPassword;
}

QString TinyproxyServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(listenPort);
}

QString TinyproxyServer::logPath() const
{
    return folder.filePath(QStringLiteral("tinyproxy.log"));
}

// The time limit applies to each attempt anew, not to all of them together, so a failing start can
// take several times as long.
bool TinyproxyServer::start(int timeoutMs)
{
    if (!folder.isValid()) {
        error = QStringLiteral("no temporary folder: %1").arg(folder.errorString());
        return false;
    }
    if (executable().isEmpty()) {
        error = QStringLiteral("tinyproxy is not installed");
        return false;
    }
    // The port is free for a moment only; another process may take it before tinyproxy does.
    for (int attempt = 0; attempt < PortAttempts; ++attempt)
        if (startOnce(timeoutMs))
            return true;
    return false;
}

bool TinyproxyServer::writeConfig()
{
    // requests() depends on the log file named here. The path is quoted so that a space in it does
    // not split the value.
    QByteArray config = "Port " + QByteArray::number(listenPort) + "\n"
                        "Listen 127.0.0.1\n"
                        "Timeout 30\n"
                        "MaxClients 32\n"
                        "LogLevel Info\n"
                        "LogFile \"" + QFile::encodeName(logPath()) + "\"\n"
                        // No client is 192.0.2.1 (a documentation address): everyone is refused.
                        "Allow " + (denying ? "192.0.2.1" : "127.0.0.1") + "\n";
    // Started by root, tinyproxy would drop to a user who cannot write the test's private log.
    if (::geteuid() == 0)
        config += "User root\nGroup root\n";
    if (!user.isEmpty())
        config += "BasicAuth " + user.toUtf8() + ' ' + password.toUtf8() + '\n';
    QFile file(folder.filePath(QStringLiteral("tinyproxy.conf")));
    // A write of fewer bytes than the whole text counts as a failure too, so tinyproxy is not
    // started with half a configuration.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) != config.size()) {
        error = QStringLiteral("cannot write %1").arg(file.fileName());
        return false;
    }
    return true;
}

bool TinyproxyServer::startOnce(int timeoutMs)
{
    listenPort = LocalPort::unused();
    if (listenPort == 0 || !writeConfig())
        return false;
    // A new attempt drops the process of the one before, which was killed at the end of this
    // method if it had started.
    process = std::make_unique<ChildProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    // With -d tinyproxy stays in the foreground. Otherwise it would detach, and the child watched
    // here would end while the proxy ran on.
    process->start(executable(), {QStringLiteral("-d"), QStringLiteral("-c"), folder.filePath(QStringLiteral("tinyproxy.conf"))});
    if (!process->waitForStarted(timeoutMs)) {
        error = QStringLiteral("cannot start tinyproxy: %1").arg(process->errorString());
        return false;
    }
    QDeadlineTimer deadline(timeoutMs);
    // The loop also ends when the process has exited, for instance because its port was taken, so
    // the next attempt need not wait for the time limit.
    while (!deadline.hasExpired() && process->state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, listenPort);
        if (socket.waitForConnected(200))
            return true;
        // A pause of up to 50 ms between two tries, cut short if the process ends.
        process->waitForFinished(50);
    }
    error = QStringLiteral("tinyproxy did not answer on 127.0.0.1:%1: %2")
                .arg(listenPort)
                .arg(QString::fromLocal8Bit(process->readAll()));
    process->kill();
    process->waitForFinished(5000);
    return false;
}

QStringList TinyproxyServer::requests() const
{
    // Without a log, as before the proxy has started, the list is empty.
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // The capture is what follows the colon: "Request (file descriptor 7): CONNECT a.test:443
    // HTTP/1.1" gives "CONNECT a.test:443 HTTP/1.1".
    static const QRegularExpression request(QStringLiteral("Request \\(file descriptor \\d+\\): (.*)$"));
    QStringList lines;
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QRegularExpressionMatch match = request.match(QString::fromUtf8(line));
        if (match.hasMatch())
            lines << match.captured(1).trimmed();
    }
    return lines;
}
