/*
 * Reads and sets file times through Windows handles, converting between FILETIME steps and struct
 * timespec.
 */
#include "collectionfixture.h"

#include "filesystempath.h"

#include <windows.h>

namespace {

// File times count 100 ns steps from 1601, struct timespec seconds from 1970.
constexpr qint64 StepsFrom1601To1970 = 116'444'736'000'000'000;

// Full sharing admits files others hold open, and the backup flag is what lets CreateFileW open a
// folder.
HANDLE openForTimes(const QString &path, DWORD access)
{
    return CreateFileW(FileSystemPath::of(path).c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

} // namespace

struct timespec CollectionFixture::modifiedOf(const QString &path)
{
    // Stays zero when the file cannot be opened or read.
    struct timespec modified {};
    const HANDLE handle = openForTimes(path, FILE_READ_ATTRIBUTES);
    FILETIME written{};
    if (handle != INVALID_HANDLE_VALUE && GetFileTime(handle, nullptr, nullptr, &written)) {
        const qint64 steps = qint64((quint64(written.dwHighDateTime) << 32) | written.dwLowDateTime)
                             - StepsFrom1601To1970;
        // A difference of 15,000,000 steps gives 1 second and 500,000,000 nanoseconds.
        modified.tv_sec = time_t(steps / 10'000'000);
        modified.tv_nsec = long(steps % 10'000'000 * 100);
    }
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    return modified;
}

bool CollectionFixture::setModified(const QString &path, const struct timespec &modified)
{
    const HANDLE handle = openForTimes(path, FILE_WRITE_ATTRIBUTES);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // Nanoseconds are cut to whole steps: 250 becomes 2 steps and reads back as 200.
    const quint64 steps = quint64(qint64(modified.tv_sec) * 10'000'000 + modified.tv_nsec / 100 + StepsFrom1601To1970);
    // FILETIME takes the low half first; the DWORD cast keeps the lower 32 bits.
    const FILETIME written{DWORD(steps), DWORD(steps >> 32)};
    const bool set = SetFileTime(handle, nullptr, &written, &written);
    CloseHandle(handle);
    return set;
}
