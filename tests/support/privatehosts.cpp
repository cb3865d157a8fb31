/*
 * Writes an extended copy of the hosts file and bind-mounts it over /etc/hosts. The new namespace
 * must exist before either mount call, or the mounts would change the whole system.
 */
#include "privatehosts.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const char SystemHosts[] = "/etc/hosts";

// Reads errno, so it must run before another call can change it.
QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

bool PrivateHosts::install(const QStringList &names, QString *problem)
{
    QFile system(QString::fromLatin1(SystemHosts));
    // An unreadable hosts file counts as empty.
    QByteArray hosts = system.open(QIODevice::ReadOnly) ? system.readAll() : QByteArray();
    // The leading newline keeps an existing last line without a line end from running into the
    // first added entry.
    for (const QString &name : names)
        hosts += "\n127.0.0.1 " + name.toLatin1();
    hosts += '\n';

    // mkstemp() writes the final name into this array, so it cannot be a constant.
    char path[] = "/tmp/vireo-hosts-XXXXXX";
    const int descriptor = ::mkstemp(path);
    if (descriptor < 0) {
        *problem = systemError("mkstemp");
        return false;
    }
    const bool written = ::write(descriptor, hosts.constData(), size_t(hosts.size())) == hosts.size();
    ::close(descriptor);
    // Mounts of the new namespace must not leak back into the system's.
    const bool mounted = written && ::unshare(CLONE_NEWNS) == 0
        && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::mount(path, SystemHosts, nullptr, MS_BIND, nullptr) == 0;
    if (!mounted)
        *problem = written ? systemError("private /etc/hosts") : QStringLiteral("cannot write %1").arg(path);
    // The bind mount keeps the file itself; its name is no longer needed.
    ::unlink(path);
    return mounted;
}
