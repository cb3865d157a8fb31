#include "targetlock.h"

#include "partialfolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameFile(const struct stat &one, const struct stat &other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

TargetLock::Attempt TargetLock::attemptLock()
{
    const QByteArray folderPath = QFile::encodeName(PartialFolder(target).path());
    // The partial folder was just made a folder of its own; should a link have taken its place
    // since, this refuses it rather than locking a file elsewhere.
    const int folder = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        // Removed by the holder that just ended.
        if (errno == ENOENT)
            return Attempt::Replaced;
        reason = QStringLiteral("Cannot open the folder %1: %2.").arg(QFile::decodeName(folderPath), systemError());
        return Attempt::Failed;
    }
    // Read only: the lock needs no more, a file planted under the name loses nothing, and the
    // lock file another user's run left behind can still be locked. Non-blocking, so that a
    // planted pipe cannot hold the open up.
    const int file = ::openat(folder, FileName, O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                              0644);
    if (file < 0) {
        const int error = errno;
        // A planted link: the name is ours, the link goes.
        if (error == ELOOP && ::unlinkat(folder, FileName, 0) == 0) {
            ::close(folder);
            return Attempt::Replaced;
        }
        ::close(folder);
        // The folder was emptied and removed by the holder that just ended.
        if (error == ENOENT)
            return Attempt::Replaced;
        errno = error;
        reason = QStringLiteral("Cannot open the lock file %1/%2: %3.")
                     .arg(QFile::decodeName(folderPath), QLatin1String(FileName), systemError());
        return Attempt::Failed;
    }
    struct stat opened {};
    if (::fstat(file, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(file);
        // Something planted in its place (a pipe, a device): the name is ours, that goes too.
        const bool removed = ::unlinkat(folder, FileName, 0) == 0;
        ::close(folder);
        if (removed)
            return Attempt::Replaced;
        reason = QStringLiteral("The lock file %1/%2 is not a file.").arg(QFile::decodeName(folderPath), QLatin1String(FileName));
        return Attempt::Failed;
    }
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(file);
        ::close(folder);
        if (error == EWOULDBLOCK)
            return Attempt::Busy;
        errno = error;
        reason = QStringLiteral("Cannot lock the file %1/%2: %3.")
                     .arg(QFile::decodeName(folderPath), QLatin1String(FileName), systemError());
        return Attempt::Failed;
    }
    // The lock counts only if the path still names the file locked, in the folder the path
    // names: a holder removes both before it lets go.
    struct stat named {};
    struct stat folderNow {};
    struct stat folderOpened {};
    const bool current = ::fstatat(folder, FileName, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(named, opened)
                         && ::fstat(folder, &folderOpened) == 0
                         && ::lstat(folderPath.constData(), &folderNow) == 0 && sameFile(folderNow, folderOpened);
    if (!current) {
        ::close(file);
        ::close(folder);
        return Attempt::Replaced;
    }
    lockHandle = file;
    folderHandle = folder;
    return Attempt::Held;
}

void TargetLock::release()
{
    const int file = int(lockHandle);
    const int folder = int(folderHandle);
    struct stat opened {};
    struct stat named {};
    // Removed only while held, and only if the name is still the file held.
    if (::fstat(file, &opened) == 0 && ::fstatat(folder, FileName, &named, AT_SYMLINK_NOFOLLOW) == 0
        && sameFile(opened, named))
        ::unlinkat(folder, FileName, 0);
    ::close(file);
    ::close(folder);
    lockHandle = NoHandle;
    folderHandle = NoHandle;
    // Only an empty folder goes: what a cancelled run kept stays for the next one. After the
    // close, as a FUSE file system (exFAT, NTFS) keeps a removed file that is still open under a
    // hidden name until then; a run that locks meanwhile has its file in the folder, which then
    // stays, or finds the folder gone and makes it again.
    ::rmdir(QFile::encodeName(PartialFolder(target).path()).constData());
}
