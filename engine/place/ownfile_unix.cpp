#include "ownfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// This user's, or the owner's of the folder, who may replace the file anyway: a file system that
// shows one owner for all its files (FAT, exFAT mounted for everyone) passes so.
bool trustedOwner(uid_t owner, const QString &path)
{
    if (owner == geteuid())
        return true;
    struct stat folder;
    return stat(nativePath(QFileInfo(path).path()).constData(), &folder) == 0 && folder.st_uid == owner;
}

bool isOwnRegular(const struct stat &info, const QString &path)
{
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && trustedOwner(info.st_uid, path);
}

int openFlags(QIODevice::OpenMode mode)
{
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (mode & QIODevice::Append)
        flags |= O_APPEND;
    return flags;
}

// Hands the descriptor to `file`, which closes it from then on.
bool adopt(QFile &file, int fd, QIODevice::OpenMode mode, QString *error)
{
    // No longer needed once the open has shown that no fifo or device is at the name.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    if (error)
        *error = file.errorString();
    return false;
}
} // namespace

bool OwnFile::create(QFile &file, const QString &path, QString *error)
{
    const int fd = ::open(nativePath(path).constData(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (error)
            *error = lastError();
        return false;
    }
    return adopt(file, fd, QIODevice::ReadWrite, error);
}

bool OwnFile::reopen(QFile &file, const QString &path, QIODevice::OpenMode mode)
{
    const int fd = ::open(nativePath(path).constData(), openFlags(mode));
    if (fd < 0)
        return false;
    struct stat info;
    // Looked at through the descriptor, so that what is checked is what is written.
    if (fstat(fd, &info) != 0 || !isOwnRegular(info, path)) {
        ::close(fd);
        return false;
    }
    return adopt(file, fd, mode, nullptr);
}

bool OwnFile::isOwn(const QString &path)
{
    struct stat info;
    return lstat(nativePath(path).constData(), &info) == 0 && isOwnRegular(info, path);
}

bool OwnFile::makeFolder(const QString &path)
{
    const QByteArray native = nativePath(path);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    if (lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    // A file system without modes may refuse; its files have one owner anyway.
    if (info.st_uid == geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)))
        chmod(native.constData(), 0700);
    return trustedOwner(info.st_uid, path);
}
