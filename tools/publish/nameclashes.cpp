#include "nameclashes.h"

#include "filesystemkey.h"

#include <QHash>

namespace {

// Remembers each path by its key; false, with the path seen first, when another spelling of
// the same key was already there.
bool addPath(QHash<QString, QString> *seen, const QString &path, QString *earlier)
{
    const auto found = seen->constFind(fileSystemKey(path));
    if (found == seen->constEnd()) {
        seen->insert(fileSystemKey(path), path);
        return true;
    }
    *earlier = found.value();
    return *earlier == path;
}

// The package folder, every folder down to the file, and the file, from the top down, so that a
// clash is reported at the folder where the two spellings part.
QStringList pathsDownTo(const QString &relativePath)
{
    QStringList paths;
    for (int slash = relativePath.indexOf(QLatin1Char('/')); slash >= 0;
         slash = relativePath.indexOf(QLatin1Char('/'), slash + 1))
        paths << relativePath.left(slash);
    paths << relativePath;
    return paths;
}

} // namespace

namespace NameClashes {

QStringList firstClash(const QVector<Package> &packages)
{
    QHash<QString, QString> seen;
    QString earlier;
    for (const Package &package : packages) {
        if (!addPath(&seen, package.name, &earlier))
            return {earlier, package.name};
        for (const PackageFile &file : package.files) {
            for (const QString &path : pathsDownTo(file.relativePath)) {
                if (!addPath(&seen, path, &earlier))
                    return {earlier, path};
            }
        }
    }
    return {};
}

} // namespace NameClashes
