/*
 * Fills a FileStat from stat() and reads the wall clock, both through one conversion to
 * nanoseconds since 1970, so that file times and hashing times can be compared directly.
 */
#include "filestat.h"

#include "filesystempath.h"

#include <sys/stat.h>
#include <time.h>

namespace {

qint64 nanoseconds(const struct timespec &time)
{
    // Widened before the multiplication; 1 s and 5 ns give 1'000'000'005.
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

FileStat FileStat::of(const QString &path)
{
    FileStat result;
    struct stat info;
    // Any failure, a dangling link included, returns the defaults, with exists false.
    if (::stat(FileSystemPath::of(path).c_str(), &info) != 0)
        return result;
    result.exists = true;
    result.regularFile = S_ISREG(info.st_mode);
    result.size = qint64(info.st_size);
#if defined(Q_OS_DARWIN)
    result.modifiedNs = nanoseconds(info.st_mtimespec);
    result.changedNs = nanoseconds(info.st_ctimespec);
#else
    result.modifiedNs = nanoseconds(info.st_mtim);
    result.changedNs = nanoseconds(info.st_ctim);
#endif
    result.inode = quint64(info.st_ino);
    result.device = quint64(info.st_dev);
    return result;
}

qint64 wallClockNs()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}
