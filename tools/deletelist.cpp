/*
 * Works out which paths of the previous index the new tree no longer has. Published files and
 * folders become keys that ignore letter case and normalisation, and old names are looked up among
 * them. Packages are compared before files, because a vanished package stands for its files.
 */
#include "deletelist.h"

#include "previousindex.h"

#include <QSet>

#include <algorithm>

namespace {

// The spelling under which a case-insensitive, normalising file system finds a path.
QString fileSystemKey(const QString &path)
{
    return path.normalized(QString::NormalizationForm_C).toCaseFolded();
}

// Keys of every published file and of every folder above one, package folders included.
QSet<QString> publishedKeys(const QVector<Package> &packages)
{
    QSet<QString> keys;
    for (const Package &package : packages) {
        keys.insert(fileSystemKey(package.name));
        for (const PackageFile &file : package.files) {
            const QString key = fileSystemKey(file.relativePath);
            // For "Tex/a/b.obj" this adds "tex" and "tex/a" before the whole key, so an old file
            // whose path is now a folder counts as published.
            for (int slash = key.indexOf(QLatin1Char('/')); slash >= 0;
                 slash = key.indexOf(QLatin1Char('/'), slash + 1))
                keys.insert(key.left(slash));
            keys.insert(key);
        }
    }
    return keys;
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
    // Only neighbours are merged, so the sort must come first; spellings that differ in case stay
    // separate.
    paths->erase(std::unique(paths->begin(), paths->end()), paths->end());
}

} // namespace

namespace DeleteList {

QStringList removedPaths(const PreviousIndex &previous, const QVector<Package> &packages)
{
    const QSet<QString> published = publishedKeys(packages);
    QStringList removed;
    QSet<QString> goneFolders;
    for (const QString &name : previous.packageNames()) {
        if (!published.contains(fileSystemKey(name))) {
            removed << name;
            goneFolders.insert(fileSystemKey(name));
        }
    }
    for (const QString &path : previous.filePaths()) {
        const QString key = fileSystemKey(path);
        // Needs goneFolders complete: a file in a vanished package is already covered by its
        // folder's entry.
        if (!published.contains(key) && !goneFolders.contains(packageKeyOf(path)))
            removed << path;
    }
    sortByteWise(&removed);
    return removed;
}

} // namespace DeleteList
