#include "folderaccess.h"

#include "filesystempath.h"


#include <windows.h>

namespace {

QString systemError(DWORD error)
{
    return qt_error_string(int(error));
}

} // namespace

namespace FolderAccess {

// Walks the listing to its end, so that an error part-way through is seen; the listing brings
// each entry's attributes with it, so there is nothing left that could not be examined.
QString problem(const QString &folder)
{
    const std::wstring pattern = (FileSystemPath::of(folder) / L"*").wstring();
    WIN32_FIND_DATAW entry;
    const HANDLE listing = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                            nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (listing == INVALID_HANDLE_VALUE)
        return QStringLiteral("cannot be listed: %1").arg(systemError(GetLastError()));
    while (FindNextFileW(listing, &entry)) {
    }
    const DWORD error = GetLastError();
    FindClose(listing);
    return error == ERROR_NO_MORE_FILES ? QString()
                                        : QStringLiteral("cannot be listed: %1").arg(systemError(error));
}

} // namespace FolderAccess
