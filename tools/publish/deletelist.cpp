#include "deletelist.h"

#include "filesystemkey.h"
#include "previousindex.h"

#include <QSet>

#include <algorithm>

namespace {

// What the new tree still publishes: its files and the folders above them, package folders
// included, each by its key and the folders also by their exact spelling.
struct Published
{
    QSet<QString> fileKeys;
    QSet<QString> folderKeys;
    QSet<QString> folders;

    void addFolder(const QString &path)
    {
        folders.insert(path);
        folderKeys.insert(fileSystemKey(path));
    }

    // Still there as a file, or as a folder under another spelling that removing the old path
    // would reach on a file system that ignores the difference. A file that has become a
    // folder of exactly its name is listed: it blocks the new files until it is removed, and
    // the program does not remove what the new index names as a folder.
    bool keeps(const QString &path) const
    {
        const QString key = fileSystemKey(path);
        return fileKeys.contains(key) || (folderKeys.contains(key) && !folders.contains(path));
    }
};

Published publishedOf(const QVector<Package> &packages)
{
    Published published;
    for (const Package &package : packages) {
        published.addFolder(package.name);
        for (const PackageFile &file : package.files) {
            const QString &path = file.relativePath;
            for (int slash = path.indexOf(QLatin1Char('/')); slash >= 0;
                 slash = path.indexOf(QLatin1Char('/'), slash + 1))
                published.addFolder(path.left(slash));
            published.fileKeys.insert(fileSystemKey(path));
        }
    }
    return published;
}

QString packageKeyOf(const QString &filePath)
{
    return fileSystemKey(filePath.section(QLatin1Char('/'), 0, 0));
}

void sortByteWise(QStringList *paths)
{
    std::sort(paths->begin(), paths->end(), [](const QString &left, const QString &right) {
        return left.toUtf8() < right.toUtf8();
    });
    paths->erase(std::unique(paths->begin(), paths->end()), paths->end());
}

} // namespace

namespace DeleteList {

QStringList removedPaths(const PreviousIndex &previous, const QVector<Package> &packages)
{
    const Published published = publishedOf(packages);
    QStringList removed;
    QSet<QString> goneFolders;
    for (const QString &name : previous.packageNames()) {
        if (!published.folderKeys.contains(fileSystemKey(name))) {
            removed << name;
            goneFolders.insert(fileSystemKey(name));
        }
    }
    for (const QString &path : previous.filePaths()) {
        if (!published.keeps(path) && !goneFolders.contains(packageKeyOf(path)))
            removed << path;
    }
    sortByteWise(&removed);
    return removed;
}

} // namespace DeleteList
