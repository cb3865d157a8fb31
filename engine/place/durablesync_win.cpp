#include "durablesync.h"

#include <QDir>

#include <windows.h>

namespace {

class Handle
{
public:
    Handle(const QString &path, DWORD flags)
        : handle(CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             flags | FILE_FLAG_OPEN_REPARSE_POINT, nullptr))
    {
    }
    ~Handle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    HANDLE get() const { return handle; }

private:
    HANDLE handle;
};

#ifdef VIREO_SKIP_SYNC
bool flush(HANDLE) { return true; }
#else
bool flush(HANDLE handle) { return FlushFileBuffers(handle) != 0; }
#endif

} // namespace

// NTFS has no sync of a whole volume short of administrator rights: each file is flushed.
bool DurableSync::syncFiles(const QStringList &files, const QString &folder)
{
    bool synced = true;
    for (const QString &file : files) {
        const Handle handle(file, FILE_ATTRIBUTE_NORMAL);
        synced = handle.get() != INVALID_HANDLE_VALUE && flush(handle.get()) && synced;
    }
    return syncFolders({folder}) && synced;
}

// NTFS journals its names: a rename or removal that returned is replayed after a power cut.
// Flushing a folder's handle, where the file system allows it, pushes that journal out now.
bool DurableSync::syncFolders(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const Handle handle(folder, FILE_FLAG_BACKUP_SEMANTICS);
        if (handle.get() != INVALID_HANDLE_VALUE)
            flush(handle.get());
    }
    return true;
}

void DurableSync::startWriteback(int)
{
}
