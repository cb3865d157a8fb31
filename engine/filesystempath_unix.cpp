/*
 * Turns a path into the bytes QFile itself uses for it.
 */
#include "filesystempath.h"

#include <QFile>

std::filesystem::path FileSystemPath::of(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}
