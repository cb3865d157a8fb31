#include "targetlock.h"

#include "filesystempath.h"
#include "partialfolder.h"

#include <QDir>

#include <windows.h>

namespace {

std::wstring nativePath(const QString &path)
{
    return FileSystemPath::of(path).wstring();
}

QString systemError(DWORD error)
{
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const QString message = text ? QString::fromWCharArray(text).trimmed() : QString::number(error);
    LocalFree(text);
    return message;
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION &one, const BY_HANDLE_FILE_INFORMATION &other)
{
    return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh
           && one.nFileIndexLow == other.nFileIndexLow;
}

// What the path names now, without following a reparse point; false when nothing.
bool fileAt(const std::wstring &path, BY_HANDLE_FILE_INFORMATION *information)
{
    const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool known = GetFileInformationByHandle(handle, information);
    CloseHandle(handle);
    return known;
}

} // namespace

TargetLock::Attempt TargetLock::attemptLock()
{
    const QString path = PartialFolder(target).path() + QLatin1Char('/') + QLatin1String(FileName);
    const std::wstring native = nativePath(path);
    // The reparse point itself is opened, never what it points to; delete sharing lets the
    // holder remove the file while others still have it open.
    const HANDLE file = CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Removed by the holder that just ended, or still on its way out.
        if (error == ERROR_PATH_NOT_FOUND || error == ERROR_ACCESS_DENIED || error == ERROR_DELETE_PENDING)
            return Attempt::Replaced;
        reason = QStringLiteral("Cannot open the lock file %1: %2.").arg(QDir::toNativeSeparators(path), systemError(error));
        return Attempt::Failed;
    }
    BY_HANDLE_FILE_INFORMATION opened {};
    if (!GetFileInformationByHandle(file, &opened)) {
        reason = QStringLiteral("Cannot read the lock file %1: %2.").arg(QDir::toNativeSeparators(path), systemError(GetLastError()));
        CloseHandle(file);
        return Attempt::Failed;
    }
    if (opened.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) {
        // A planted link: the name is ours, the link goes.
        FILE_DISPOSITION_INFO remove {TRUE};
        const bool removed = SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
        CloseHandle(file);
        if (removed)
            return Attempt::Replaced;
        reason = QStringLiteral("The lock file %1 is not a file.").arg(QDir::toNativeSeparators(path));
        return Attempt::Failed;
    }
    OVERLAPPED whole {};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
            return Attempt::Busy;
        reason = QStringLiteral("Cannot lock the file %1: %2.").arg(QDir::toNativeSeparators(path), systemError(error));
        return Attempt::Failed;
    }
    // The lock counts only if the path still names the file locked: a holder removes it before
    // it lets go.
    BY_HANDLE_FILE_INFORMATION named {};
    if (!fileAt(native, &named) || !sameFile(named, opened)) {
        CloseHandle(file);
        return Attempt::Replaced;
    }
    lockHandle = reinterpret_cast<qintptr>(file);
    return Attempt::Held;
}

void TargetLock::release()
{
    const HANDLE file = reinterpret_cast<HANDLE>(lockHandle);
    // Marked for removal through the handle held, so it is this file that goes, whatever the
    // name has become; it goes when the handle is closed, which also gives the lock back.
    FILE_DISPOSITION_INFO remove {TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
    CloseHandle(file);
    // Only an empty folder goes: what a cancelled run kept stays for the next one.
    RemoveDirectoryW(nativePath(PartialFolder(target).path()).c_str());
    lockHandle = NoHandle;
}
