#include "filemove.h"

#include "filesystempath.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <windows.h>

namespace {

// A program that reads the file (the simulator loading a model, a virus scanner looking at the
// new one) holds it without delete sharing for a moment; what holds it longer is reported.
constexpr int Attempts = 5;
constexpr int FirstPauseMs = 50;

// Refused because another handle holds the file: a read-only file or a folder at the name
// is refused with the same codes, and no wait mends those.
bool heldByAnother(DWORD error, const std::wstring &target)
{
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        return true;
    if (error != ERROR_ACCESS_DENIED)
        return false;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES
           && !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
}

} // namespace

bool FileMove::renameOver(const QString &from, const QString &to, QString *error)
{
    const std::wstring source = FileSystemPath::of(from).wstring();
    const std::wstring target = FileSystemPath::of(to).wstring();
    DWORD failure = ERROR_SUCCESS;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (attempt > 0)
            QThread::msleep(FirstPauseMs << (attempt - 1));
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
            return true;
        failure = GetLastError();
        if (!heldByAnother(failure, target))
            break;
    }
    if (error) {
        *error = heldByAnother(failure, target)
                     ? QCoreApplication::translate("UpdateStep", QT_TRANSLATE_NOOP("UpdateStep", "The file <%1> is in use by another program."))
                           .arg(QDir::toNativeSeparators(to))
                     : qt_error_string(int(failure));
    }
    return false;
}
