#include "filesystempath.h"

#include <QDir>
#include <QFileInfo>

std::filesystem::path FileSystemPath::of(const QString &path)
{
    // The prefix turns off the system's own clean-up of the path ("." and "..", forward
    // slashes, trailing dots and spaces), so the path is cleaned here first; a name the system
    // would have cut short is then refused instead of quietly meaning another file.
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (native.startsWith(QLatin1String("\\\\?\\")))
        return native.toStdWString();
    if (native.startsWith(QLatin1String("\\\\")))
        return (QLatin1String("\\\\?\\UNC\\") + native.mid(2)).toStdWString();
    return (QLatin1String("\\\\?\\") + native).toStdWString();
}
