/*
 * Reads a folder's names as bytes through readdir and keeps those that are not valid UTF-8.
 */
#include "undecodablenames.h"

#include "namerules.h"

#include <QFile>

#include <dirent.h>

namespace UndecodableNames {

QList<QByteArray> in(const QString &folder)
{
    QList<QByteArray> names;
    DIR *directory = ::opendir(QFile::encodeName(folder).constData());
    // Looks the same as a folder without such names, so callers must check access first.
    if (!directory)
        return names;
    while (const dirent *entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (!NameRules::isValidUtf8(name))
            names << name;
    }
    ::closedir(directory);
    return names;
}

} // namespace UndecodableNames
