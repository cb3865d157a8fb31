/*
 * Runs a real nginx as a child process for one test. start() picks ports, writes nginx.conf into
 * the prefix folder, launches the program and then polls a probe address until it answers. The
 * settings are plain fields that writeConfig() and serverBlock() turn into configuration text, so
 * changing one has no effect on an nginx that is already running. Ports are chosen anew at every
 * attempt, so the base addresses should be read only after start() has succeeded. requests()
 * parses the access log by position and therefore depends on the log_format in writeConfig(); the
 * two must change together.
 */
#include "nginxserver.h"

#include "childprocess.h"
#include "localport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QUrl>

#include <unistd.h>

namespace {

// Each server block answers this path with 204 and logs nothing, so the readiness probes do not
// show up in requests().
const char ProbePath[] = "/nginxserver-probe";
// Limits the retries after a lost port; a failure of another kind ends start() at once.
const int PortAttempts = 5;

// A string in nginx's configuration syntax, safe for paths with blanks or quotes.
QByteArray quoted(const QString &text)
{
    // Backslashes are doubled first; in the other order the ones put before quotes would be
    // doubled too. A folder a"b comes out as "a\"b".
    QByteArray bytes = QFile::encodeName(text);
    bytes.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + bytes + '"';
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened reads as empty, so a log that nginx has not created yet gives
    // no requests and no text.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The folder is made absolute because nginx resolves a relative path against its prefix, not
// against the test's working directory.
NginxServer::NginxServer(const QString &servedFolder, const QString &location)
    : served(QDir(servedFolder).absolutePath()), location(location)
{
}

NginxServer::~NginxServer()
{
    stop();
}

QString NginxServer::executable()
{
    const QString configured = qEnvironmentVariable("VIREO_NGINX");
    // The variable is taken without checking that the file exists, so a wrong value shows up later
    // as a failure to start.
    if (!configured.isEmpty())
        return configured;
    if (QFileInfo(QStringLiteral("/usr/sbin/nginx")).isExecutable())
        return QStringLiteral("/usr/sbin/nginx");
    const QString found = QStandardPaths::findExecutable(QStringLiteral("nginx"));
    if (!found.isEmpty())
        return found;
    // The sbin folders are often left out of an ordinary user's PATH. An empty result here means
    // that no nginx was found, which start() reports.
    return QStandardPaths::findExecutable(QStringLiteral("nginx"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
}

QString NginxServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(listenPort).arg(location);
}

QString NginxServer::tlsBaseUrl() const
{
    if (certificate.isEmpty())
        return QString();
    return QStringLiteral("https://127.0.0.1:%1%2").arg(tlsListenPort).arg(location);
}

bool NginxServer::setTls(TestCertificates &certificates, TestCertificates::Kind kind)
{
    QString certificateFile;
    QString keyFile;
    if (!certificates.server(kind, &certificateFile, &keyFile))
        return false;
    // Absolute again, as nginx looks for relative certificate files beside its configuration. A
    // non-empty certificate is what switches TLS on in the rest of the class; after a failure
    // above, both fields keep their former values.
    certificate = QFileInfo(certificateFile).absoluteFilePath();
    key = QFileInfo(keyFile).absoluteFilePath();
    return true;
}

QString NginxServer::accessLogPath() const
{
    return prefix.path() + QStringLiteral("/access.log");
}

QString NginxServer::errorLogPath() const
{
    return prefix.path() + QStringLiteral("/error.log");
}

bool NginxServer::start(int timeoutMs)
{
    error.clear();
    if (!prefix.isValid()) {
        error = QStringLiteral("cannot make a prefix folder for nginx: %1").arg(prefix.errorString());
        return false;
    }
    if (executable().isEmpty()) {
        error = QStringLiteral("nginx is not installed (looked in /usr/sbin and the PATH; "
                               "set VIREO_NGINX to its path)");
        return false;
    }
    // A port found unused can be taken by another program before nginx binds it. Only that failure
    // earns another round with new ports; after the last round the error of that attempt stays in
    // place.
    for (int attempt = 0; attempt < PortAttempts; ++attempt) {
        bool portTaken = false;
        if (startOnce(timeoutMs, &portTaken))
            return true;
        if (!portTaken)
            return false;
    }
    return false;
}

// Makes one complete attempt. It sets *portTaken only once nginx has been launched and failed to
// answer, so an earlier failure leaves the caller's false and ends the retries.
bool NginxServer::startOnce(int timeoutMs, bool *portTaken)
{
    // start() tries again when nginx finds a port taken.
    listenPort = LocalPort::unused();
    tlsListenPort = certificate.isEmpty() ? 0 : LocalPort::unused();
    // A zero means that no port was found. The two numbers are compared as well, since the plain
    // and the TLS server cannot share one address; without a certificate the TLS port stays 0 and
    // is not checked.
    if (listenPort == 0 || (!certificate.isEmpty() && (tlsListenPort == 0 || tlsListenPort == listenPort))) {
        error = QStringLiteral("no free port on 127.0.0.1");
        return false;
    }
    QString problem;
    if (!writeConfig(&problem)) {
        error = problem;
        return false;
    }
    // A log left by the previous attempt could still contain "Address already in use" and make an
    // unrelated failure look like a taken port.
    QFile::remove(errorLogPath());

    process = std::make_unique<ChildProcess>();
    process->setProgram(executable());
    // With "daemon off" the master process stays our direct child, so the state, exit code and
    // stop() below refer to nginx itself and not to a launcher that has already exited.
    process->setArguments({QStringLiteral("-p"), prefix.path() + '/', QStringLiteral("-c"),
                           prefix.path() + QStringLiteral("/nginx.conf"), QStringLiteral("-g"),
                           QStringLiteral("daemon off;")});
    process->start();
    if (!process->waitForStarted(timeoutMs)) {
        error = QStringLiteral("cannot start %1: %2").arg(executable(), process->errorString());
        process.reset();
        return false;
    }
    if (waitUntilAnswering(timeoutMs))
        return true;

    // This must come before stop(), which discards the process together with its stderr and exit
    // code.
    const QString details = diagnostics();
    *portTaken = details.contains(QLatin1String("Address already in use"));
    error = QStringLiteral("nginx did not answer on 127.0.0.1:%1\n%2").arg(listenPort).arg(details);
    stop();
    return false;
}

bool NginxServer::writeConfig(QString *problem) const
{
    const QString root = prefix.path();
    // nginx creates the last folder of each temp path itself but not the parents, so temp has to
    // exist beforehand.
    if (!QDir(root).mkpath(QStringLiteral("temp"))) {
        *problem = QStringLiteral("cannot make %1/temp").arg(root);
        return false;
    }
    const auto inPrefix = [&root](const char *name) { return quoted(root + '/' + QLatin1String(name)); };

    QByteArray config;
    // Workers of an nginx started by root drop to an unprivileged user, which cannot read a
    // test's private temp folders; as the same user as the test they can.
    if (::geteuid() == 0)
        config += "user root;\n";
    // The pid, lock and temp paths are set because the built-in defaults usually lie in system
    // folders that an ordinary user cannot write. The log format has eight values separated by
    // single blanks, which is the count requests() checks for.
    config += "worker_processes 1;\n"
              "pid " + inPrefix("nginx.pid") + ";\n"
              "lock_file " + inPrefix("nginx.lock") + ";\n"
              "error_log " + inPrefix("error.log") + " notice;\n"
              "events { worker_connections 64; }\n"
              "http {\n"
              "    log_format vireo '$connection $msec $request_time $request_method $status $body_bytes_sent "
              "$sent_http_content_encoding $request_uri';\n"
              "    access_log " + inPrefix("access.log") + " vireo;\n"
              "    client_body_temp_path " + inPrefix("temp/body") + ";\n"
              "    proxy_temp_path " + inPrefix("temp/proxy") + ";\n"
              "    fastcgi_temp_path " + inPrefix("temp/fastcgi") + ";\n"
              "    uwsgi_temp_path " + inPrefix("temp/uwsgi") + ";\n"
              "    scgi_temp_path " + inPrefix("temp/scgi") + ";\n"
              "    default_type application/octet-stream;\n";
    // The directive exists only in an nginx built with the gzip_static module; another build
    // rejects the whole configuration, so it is written only on demand.
    if (precompressed)
        config += "    gzip_static on;\n";
    const QByteArray plainListen = "127.0.0.1:" + QByteArray::number(listenPort);
    const QByteArray tlsListen = "127.0.0.1:" + QByteArray::number(tlsListenPort);
    config += serverBlock(plainListen, redirectRule == Redirect::PlainToTls ? "https://" + tlsListen : QByteArray());
    if (!certificate.isEmpty())
        config += serverBlock(tlsListen + (http2 ? " ssl http2" : " ssl"),
                              redirectRule == Redirect::TlsToPlain ? "http://" + plainListen : QByteArray());
    config += "}\n";

    // The destructor flushes and closes the file on return, before startOnce() launches nginx.
    QFile file(root + QStringLiteral("/nginx.conf"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) != config.size()) {
        *problem = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

// One server of the http block; with a redirect target ("scheme://host:port") it sends every
// request below the location there instead of serving it.
QByteArray NginxServer::serverBlock(const QByteArray &listen, const QByteArray &redirectTarget) const
{
    QByteArray block = "    server {\n"
                       "        listen " + listen + ";\n"
                       "        server_name localhost;\n";
    if (listen.contains(" ssl"))
        block += "        ssl_certificate " + quoted(certificate) + ";\n"
                 "        ssl_certificate_key " + quoted(key) + ";\n";
    // An exact location wins over the prefix locations below, so the probe gets its 204 and not
    // the catch-all 404.
    block += "        location = " + QByteArray(ProbePath) + " { access_log off; return 204; }\n";
    const QByteArray limit = rateLimit.isEmpty() ? QByteArray() : " limit_rate " + rateLimit + ";";
    // alias replaces the matched location, so /package/a.obj is read from a.obj in the served
    // folder; both sides end with a slash to keep the remainder aligned. In a redirect,
    // $request_uri carries the original path over with its escapes and query.
    if (redirectTarget.isEmpty())
        block += "        location " + quoted(location) + " { alias " + quoted(served + '/') + ";" + limit + " }\n";
    else
        block += "        location " + quoted(location) + " { return 301 " + redirectTarget + "$request_uri; }\n";
    // Without this, nginx would look for other paths in its default html folder.
    block += "        location / { return 404; }\n"
             "    }\n";
    return block;
}

bool NginxServer::waitUntilAnswering(int timeoutMs)
{
    // An HTTP/1.0 request without keep-alive makes nginx close the connection after answering,
    // which ends the read loop below promptly. nginx still puts HTTP/1.1 in its status line.
    const QByteArray probe = QByteArray("GET ") + ProbePath + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (process->state() == QProcess::NotRunning)
            return false;
        QTcpSocket socket;
        // Probing the plain port is enough: nginx binds all its listen addresses before a worker
        // accepts connections, so an answer here means the TLS port is bound too.
        socket.connectToHost(QHostAddress::LocalHost, listenPort);
        if (socket.waitForConnected(200)) {
            socket.write(probe);
            QByteArray answer;
            while (socket.waitForReadyRead(1000))
                answer += socket.readAll();
            if (answer.startsWith("HTTP/1.1 204"))
                return true;
        }
        // Waiting on the process paces the retries and notices at once when nginx gives up.
        process->waitForFinished(50);
    }
    return false;
}

QString NginxServer::diagnostics() const
{
    QString text;
    if (process) {
        if (process->state() == QProcess::NotRunning)
            text += QStringLiteral("nginx exited with code %1\n").arg(process->exitCode());
        // Reading stderr consumes it, so a second call shows only what arrived since the first.
        text += QStringLiteral("nginx stderr:\n") + QString::fromLocal8Bit(process->readAllStandardError());
    }
    text += QStringLiteral("\nerror log %1:\n").arg(errorLogPath()) + QString::fromLocal8Bit(readAll(errorLogPath()));
    return text;
}

void NginxServer::stop()
{
    // Makes repeated calls harmless, for instance a test's own stop() followed by the destructor.
    // The prefix folder outlives the process, so the logs can still be read afterwards.
    if (!process)
        return;
    // SIGTERM is nginx's fast shutdown: the master stops its worker and exits.
    process->stop();
    process.reset();
}

QList<NginxServer::Request> NginxServer::requests() const
{
    QList<Request> list;
    const QList<QByteArray> lines = readAll(accessLogPath()).split('\n');
    for (const QByteArray &line : lines) {
        // "$connection $msec $request_time $request_method $status $body_bytes_sent
        // $sent_http_content_encoding $request_uri": none of them carries a blank, and an empty
        // one is logged as "-".
        const QList<QByteArray> parts = line.split(' ');
        // Skips the empty piece after the final newline and a line cut off before its last field.
        if (parts.size() != 8)
            continue;
        Request request;
        request.connection = parts[0].toLongLong();
        request.ended = parts[1].toDouble();
        // The log holds the end time and the duration, so the start is derived: an end of 100.250
        // with a duration of 0.050 gives 100.200.
        request.began = request.ended - parts[2].toDouble();
        request.method = parts[3];
        request.status = parts[4].toInt();
        request.bodyBytesSent = parts[5].toLongLong();
        request.contentEncoding = parts[6] == "-" ? QByteArray() : parts[6];
        request.rawPath = parts[7];
        // The query is cut off before decoding, so an escaped question mark stays part of the
        // path: /package/a%3Fb?x=1 becomes /package/a?b.
        const int query = request.rawPath.indexOf('?');
        request.path = QUrl::fromPercentEncoding(query < 0 ? request.rawPath : request.rawPath.left(query));
        list << request;
    }
    return list;
}
