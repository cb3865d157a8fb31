/*
 * Opens files and folders only to get descriptors to sync through, with the calls chosen by
 * platform and build. For many files syncFiles() first tries one sync of the whole file system;
 * for few, or when that fails, it syncs each file and then the folder that holds their names. A
 * failure does not end the loops: the rest is still synced and the result is false.
 */
#include "durablesync.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

// From this many files on, one sync of the whole file system beats a sync per file: each
// fdatasync waits for its own journal commit, syncfs for one.
constexpr int SyncWholeFileSystemFrom = 8;

class Descriptor
{
public:
    Descriptor(const QString &path, int flags) : fd(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC)) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // reused.
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return fd; }

private:
    int fd;
};

#ifdef VIREO_SKIP_SYNC
bool syncData(int) { return true; }
bool syncAll(int) { return true; }
bool syncFileSystem(int) { return true; }
#elif defined(__APPLE__)
// fsync on macOS leaves the data in the drive's cache; only F_FULLFSYNC has the drive write it.
bool syncData(int fd) { return ::fcntl(fd, F_FULLFSYNC) == 0 || ::fsync(fd) == 0; }
bool syncAll(int fd) { return syncData(fd); }
bool syncFileSystem(int) { return false; }
#else
bool syncData(int fd) { return ::fdatasync(fd) == 0; }
bool syncAll(int fd) { return ::fsync(fd) == 0; }
#ifdef __linux__
bool syncFileSystem(int fd) { return ::syncfs(fd) == 0; }
#else
// False sends syncFiles() on to syncing file by file.
bool syncFileSystem(int) { return false; }
#endif
#endif

bool syncFolder(const QString &folder)
{
    const Descriptor descriptor(folder, O_RDONLY | O_DIRECTORY);
    return descriptor.get() >= 0 && syncAll(descriptor.get());
}

bool syncEach(const QStringList &files)
{
    bool synced = true;
    for (const QString &file : files) {
        // With O_NOFOLLOW a link at the name fails to open and counts as not synced.
        const Descriptor descriptor(file, O_RDONLY | O_NOFOLLOW);
        // `synced` stands last, so an earlier failure does not short-circuit this file's sync.
        synced = descriptor.get() >= 0 && syncData(descriptor.get()) && synced;
    }
    return synced;
}

} // namespace

bool DurableSync::syncFiles(const QStringList &files, const QString &folder)
{
    if (files.size() >= SyncWholeFileSystemFrom) {
        const Descriptor descriptor(folder, O_RDONLY | O_DIRECTORY);
        // This covers the folder's names as well, so no separate folder sync follows.
        if (descriptor.get() >= 0 && syncFileSystem(descriptor.get()))
            return true;
    }
    const bool filesSynced = syncEach(files);
    return syncFolder(folder) && filesSynced;
}

bool DurableSync::syncFolders(const QStringList &folders)
{
    bool synced = true;
    for (const QString &folder : folders)
        synced = syncFolder(folder) && synced;
    return synced;
}

// On Linux, offset 0 with length 0 means the whole file. Nothing is guaranteed to be on the disk
// afterwards; that still takes a sync.
void DurableSync::startWriteback(int fileDescriptor)
{
#if defined(__linux__) && !defined(VIREO_SKIP_SYNC)
    ::sync_file_range(fileDescriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(fileDescriptor)
#endif
}
