#include "filestat.h"

#include "filesystempath.h"

#include <windows.h>

namespace {

// File times count 100 ns steps from 1601; the signature and the clock count nanoseconds from
// 1970, as on the other systems, so that the age rules of the stat cache read alike.
constexpr qint64 StepsFrom1601To1970 = 116'444'736'000'000'000;

qint64 nanoseconds(qint64 steps)
{
    return (steps - StepsFrom1601To1970) * 100;
}

qint64 nanoseconds(const FILETIME &time)
{
    return nanoseconds(qint64((quint64(time.dwHighDateTime) << 32) | time.dwLowDateTime));
}

// Opened for its attributes only, and shared in every way, so that a file the simulator holds
// open is still looked at; links are followed, as stat() follows them.
HANDLE openForAttributes(const QString &path)
{
    return CreateFileW(FileSystemPath::of(path).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

} // namespace

FileStat FileStat::of(const QString &path)
{
    FileStat result;
    const HANDLE handle = openForAttributes(path);
    if (handle == INVALID_HANDLE_VALUE)
        return result;
    // The change time (moved on by every write and every change of the times or attributes)
    // comes only with the basic information; the index and the volume make the file's
    // identity, as inode and device do elsewhere.
    FILE_BASIC_INFO basic{};
    BY_HANDLE_FILE_INFORMATION identity{};
    const bool known = GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)
                       && GetFileInformationByHandle(handle, &identity);
    const bool onDisk = GetFileType(handle) == FILE_TYPE_DISK;
    CloseHandle(handle);
    if (!known)
        return result;
    result.exists = true;
    result.regularFile = onDisk && !(identity.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    result.size = qint64((quint64(identity.nFileSizeHigh) << 32) | identity.nFileSizeLow);
    result.modifiedNs = nanoseconds(basic.LastWriteTime.QuadPart);
    result.changedNs = nanoseconds(basic.ChangeTime.QuadPart);
    result.inode = (quint64(identity.nFileIndexHigh) << 32) | identity.nFileIndexLow;
    result.device = identity.dwVolumeSerialNumber;
    return result;
}

qint64 wallClockNs()
{
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    return nanoseconds(now);
}
