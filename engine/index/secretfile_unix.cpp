/*
 * Creates a new owner-only file, writes and syncs its content, and removes it again if any step
 * after the creation fails.
 */
#include "secretfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool writeAll(int fd, const QByteArray &content)
{
    // write() may take only part of the data or be interrupted by a signal; the loop goes on from
    // the first byte not yet written.
    qint64 done = 0;
    while (done < content.size()) {
        const ssize_t written = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return fsync(fd) == 0;
}
} // namespace

bool SecretFile::write(const QString &path, const QByteArray &content, QString *problem)
{
    const QByteArray native = QFile::encodeName(path);
    // The mode is given at creation: a umask can only narrow it further.
    const int fd = ::open(native.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *problem = lastError();
        return false;
    }
    bool written = writeAll(fd, content);
    // The reason is read before close(), which may change errno.
    if (!written)
        *problem = lastError();
    // A failed close() also counts as a failed write, but it does not replace an earlier reason.
    if (::close(fd) != 0 && written) {
        written = false;
        *problem = lastError();
    }
    if (!written)
        ::unlink(native.constData());
    return written;
}
