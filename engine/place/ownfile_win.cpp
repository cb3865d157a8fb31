#include "ownfile.h"

#include "filesystempath.h"

#include <QFile>
#include <QFileInfo>

#include <windows.h>
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <vector>

namespace {
std::wstring nativePath(const QString &path)
{
    return FileSystemPath::of(path).wstring();
}

QString lastError()
{
    return qt_error_string(int(GetLastError()));
}

// The SIDs a file made by this process may carry as its owner: the user's, or the group an
// elevated token gives new files (Administrators).
std::vector<std::vector<BYTE>> ownSids()
{
    std::vector<std::vector<BYTE>> sids;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return sids;
    for (TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
        DWORD size = 0;
        GetTokenInformation(token, kind, nullptr, 0, &size);
        std::vector<BYTE> buffer(size);
        if (size == 0 || !GetTokenInformation(token, kind, buffer.data(), size, &size))
            continue;
        PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid
                                     : reinterpret_cast<TOKEN_OWNER *>(buffer.data())->Owner;
        const BYTE *bytes = static_cast<const BYTE *>(sid);
        sids.emplace_back(bytes, bytes + GetLengthSid(sid));
    }
    CloseHandle(token);
    return sids;
}

// The owner's SID, copied; empty when the file system keeps no owners (FAT, exFAT).
std::vector<BYTE> ownerOf(HANDLE handle)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return {};
    std::vector<BYTE> sid;
    if (owner && IsValidSid(owner)) {
        const BYTE *bytes = static_cast<const BYTE *>(owner);
        sid.assign(bytes, bytes + GetLengthSid(owner));
    }
    LocalFree(descriptor);
    return sid;
}

bool ownedByThisUser(const std::vector<BYTE> &owner)
{
    for (const std::vector<BYTE> &sid : ownSids())
        if (owner == sid)
            return true;
    return false;
}

HANDLE openFolder(const QString &path)
{
    return CreateFileW(nativePath(path).c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

std::vector<BYTE> ownerOfFolder(const QString &path)
{
    const HANDLE folder = openFolder(path);
    if (folder == INVALID_HANDLE_VALUE)
        return {};
    std::vector<BYTE> owner = ownerOf(folder);
    CloseHandle(folder);
    return owner;
}

// This user's, or the owner's of the folder, who may replace the file anyway. A file system
// without owners has no links either.
bool trustedOwner(const std::vector<BYTE> &owner, const QString &path)
{
    return owner.empty() || ownedByThisUser(owner) || owner == ownerOfFolder(QFileInfo(path).path());
}

bool isOwnRegular(HANDLE handle, const QString &path)
{
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info)
           && !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))
           && info.nNumberOfLinks == 1 && trustedOwner(ownerOf(handle), path);
}

// A reparse point (a symbolic link or junction) at the name is opened itself, never followed.
HANDLE openHandle(const QString &path, DWORD access, DWORD disposition)
{
    return CreateFileW(nativePath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

DWORD accessFor(QIODevice::OpenMode mode)
{
    DWORD access = 0;
    if (mode & QIODevice::ReadOnly)
        access |= GENERIC_READ;
    if (mode & QIODevice::WriteOnly)
        access |= GENERIC_WRITE;
    return access;
}

// Hands the handle to `file`, which closes it from then on.
bool adopt(QFile &file, HANDLE handle, QIODevice::OpenMode mode, QString *error)
{
    int flags = _O_BINARY;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= _O_RDWR;
    else if (mode & QIODevice::WriteOnly)
        flags |= _O_WRONLY;
    else
        flags |= _O_RDONLY;
    if (mode & QIODevice::Append)
        flags |= _O_APPEND;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) {
        CloseHandle(handle);
        if (error)
            *error = QStringLiteral("cannot open");
        return false;
    }
    if (file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return true;
    _close(fd);
    if (error)
        *error = file.errorString();
    return false;
}
} // namespace

bool OwnFile::create(QFile &file, const QString &path, QString *error)
{
    const HANDLE handle = openHandle(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    if (handle == INVALID_HANDLE_VALUE) {
        if (error)
            *error = lastError();
        return false;
    }
    return adopt(file, handle, QIODevice::ReadWrite, error);
}

bool OwnFile::reopen(QFile &file, const QString &path, QIODevice::OpenMode mode)
{
    const HANDLE handle = openHandle(path, accessFor(mode) | READ_CONTROL, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    if (!isOwnRegular(handle, path)) {
        CloseHandle(handle);
        return false;
    }
    return adopt(file, handle, mode, nullptr);
}

bool OwnFile::isOwn(const QString &path)
{
    const HANDLE handle = openHandle(path, READ_CONTROL | FILE_READ_ATTRIBUTES, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool own = isOwnRegular(handle, path);
    CloseHandle(handle);
    return own;
}

// The folder's access list comes from the folder above, as every file's there does: whoever may
// write into the target may write into it, and the checks of every file opened inside count.
bool OwnFile::makeFolder(const QString &path)
{
    if (!CreateDirectoryW(nativePath(path).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    const HANDLE folder = openFolder(path);
    if (folder == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool isFolder = GetFileInformationByHandle(folder, &info)
                          && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                          && !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    const std::vector<BYTE> owner = ownerOf(folder);
    CloseHandle(folder);
    return isFolder && trustedOwner(owner, path);
}
