/*
 * Deletes the paths that a delete list names below a target folder, except those the index files
 * still need. The constructor brings both lists to one normalised form and fills the lookup sets
 * that the queries answer from. apply() walks the delete list as it was given; removePath() checks
 * each entry before touching the disk and leaves folders to removeDir().
 */
#include "cleanupplan.h"

#include "partialfolder.h"
#include "pathguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QStringList ancestorsOf(const QString &path)
{
    QStringList ancestors;
    for (int slash = path.indexOf(QLatin1Char('/')); slash > 0; slash = path.indexOf(QLatin1Char('/'), slash + 1))
        ancestors.append(path.left(slash));
    return ancestors;
}
} // namespace

CleanupPlan::CleanupPlan(const QString &targetFolder, const QStringList &deletePaths,
                         const QStringList &indexFilePaths)
    : target(targetFolder)
{
    for (const QString &path : deletePaths) {
        listed.append(path);
        const QString clean = normalised(path);
        if (!clean.isEmpty())
            named.insert(clean);
    }
    for (const QString &path : indexFilePaths) {
        const QString clean = normalised(path);
        if (clean.isEmpty())
            continue;
        indexFiles.insert(clean);
        // With "a/b/c.txt" in the index, "a" and "a/b" are protected too, so a delete entry "a" is
        // refused as a whole; removeDir() itself doesn't consult the index.
        for (const QString &folder : ancestorsOf(clean))
            indexFolders.insert(folder);
    }
}

QString CleanupPlan::normalised(const QString &relativePath)
{
    const QString trimmed = relativePath.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // The made-up root lets cleanPath() resolve dots: "a/../b" becomes "/base/b" and yields "b",
    // while "../x" becomes "/x" and "." becomes "/base", which both give an empty result.
    const QString clean = QDir::cleanPath(QStringLiteral("/base/") + trimmed);
    if (!clean.startsWith(QLatin1String("/base/")))
        return QString();
    return clean.mid(6);
}

bool CleanupPlan::namesForRemoval(const QString &relativePath) const
{
    const QString clean = normalised(relativePath);
    if (clean.isEmpty())
        return false;
    if (named.contains(clean))
        return true;
    // A listed folder covers everything below it: "a" also names "a/b/c.txt".
    for (const QString &folder : ancestorsOf(clean))
        if (named.contains(folder))
            return true;
    return false;
}

bool CleanupPlan::isProtected(const QString &relativePath) const
{
    const QString clean = normalised(relativePath);
    return clean.isEmpty() || PartialFolder::contains(clean) || indexFiles.contains(clean)
           || indexFolders.contains(clean);
}

bool CleanupPlan::mayRemove(const QString &relativePath) const
{
    return namesForRemoval(relativePath) && !isProtected(relativePath);
}

bool CleanupPlan::mayReplaceFile(const QString &relativePath) const
{
    const QString clean = normalised(relativePath);
    // Unlike isProtected(), this lets a path in indexFolders pass: a file may stand where the
    // index needs a folder.
    return namesForRemoval(clean) && !indexFiles.contains(clean) && !PartialFolder::contains(clean);
}

bool CleanupPlan::removePath(const QString &relativePath, int *removed) const
{
    const QString relative = relativePath.trimmed();
    if (relative.isEmpty())
        return false;
    const QString fullPath = target + QLatin1Char('/') + relative;
    if (!PathGuard::isStrictlyInside(target, fullPath) || PathGuard::passesThroughSymlink(target, fullPath))
        return false;
    if (isProtected(relative))
        return false;
    const QString path = QDir::toNativeSeparators(QDir::cleanPath(fullPath));
    const QFileInfo info(path);
    // The link test comes first because isFile() follows links; a link to a folder is removed
    // itself, not descended into.
    if (info.isSymLink() || info.isFile()) {
        if (!QFile::remove(path))
            return false;
        ++*removed;
        return true;
    }
    return removeDir(path, removed);
}

bool CleanupPlan::removeDir(const QString &folderPath, int *removed) const
{
    const QFileInfo folderInfo(folderPath);
    if (!folderInfo.isDir() || folderInfo.isSymLink())
        return false;
    QDir folder(folderPath);
    const QFileInfoList contents = folder.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::DirsFirst);
    for (const QFileInfo &item : contents) {
        // Failures in here are not passed up directly: whatever stays behind makes the rmdir()
        // below fail. Only files and links are counted, not folders.
        if (item.isDir() && !item.isSymLink())
            removeDir(item.filePath(), removed);
        else if (QFile::remove(item.filePath()))
            ++*removed;
    }
    return folder.rmdir(folderPath);
}

int CleanupPlan::apply() const
{
    int removed = 0;
    // An entry that is refused or already gone doesn't stop the rest.
    for (const QString &path : listed)
        removePath(path, &removed);
    return removed;
}
