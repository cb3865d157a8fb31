/*
 * Relies on the POSIX rename, which replaces the name atomically; the error_code overload reports
 * a failure instead of throwing.
 */
#include "filemove.h"

#include "filesystempath.h"

#include <filesystem>
#include <system_error>

bool FileMove::renameOver(const QString &from, const QString &to, QString *error)
{
    std::error_code code;
    std::filesystem::rename(FileSystemPath::of(from), FileSystemPath::of(to), code);
    if (code && error)
        *error = QString::fromLocal8Bit(code.message().c_str());
    return !code;
}
