/*
 * Turns both path lists into sets of comparison keys once, in the constructor, and answers later
 * questions by looking up a path, and where needed the folders above it, in them. Removal works
 * from the spellings kept in `listed`: apply() hands each to removePath(), which checks location
 * and protection before it deletes a file or passes a folder to removeDir(). removeDir() does not
 * ask about protection again, so that check has to come first.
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
    // "a/b/c" gives "a" and "a/b", not the path itself.
    for (int slash = path.indexOf(QLatin1Char('/')); slash > 0; slash = path.indexOf(QLatin1Char('/'), slash + 1))
        ancestors.append(path.left(slash));
    return ancestors;
}
} // namespace

CleanupPlan::CleanupPlan(const QString &targetFolder, const QStringList &deletePaths,
                         const QStringList &indexFilePaths, NameCase nameCase)
    : target(targetFolder), nameCase(nameCase)
{
    for (const QString &path : deletePaths) {
        // Kept even when the key is empty, so that positions in apply() match deletePaths().
        listed.append(path);
        const QString key = keyOf(path);
        if (!key.isEmpty())
            named.insert(key);
    }
    for (const QString &path : indexFilePaths) {
        const QString key = keyOf(path);
        if (key.isEmpty())
            continue;
        indexFiles.insert(key);
        for (const QString &folder : ancestorsOf(key))
            indexFolders.insert(folder);
    }
}

QString CleanupPlan::normalised(const QString &relativePath)
{
    const QString trimmed = relativePath.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // The made-up root shows where dots lead: "a/../b" gives "b", "../x" becomes "/x" and is
    // rejected, and "." becomes "/base", which lacks the final slash and is rejected too.
    const QString clean = QDir::cleanPath(QStringLiteral("/base/") + trimmed);
    if (!clean.startsWith(QLatin1String("/base/")))
        return QString();
    return clean.mid(6);
}

QString CleanupPlan::keyOf(const QString &relativePath) const
{
    return comparedForm(normalised(relativePath), nameCase);
}

bool CleanupPlan::namesForRemoval(const QString &relativePath) const
{
    const QString key = keyOf(relativePath);
    if (key.isEmpty())
        return false;
    if (named.contains(key))
        return true;
    for (const QString &folder : ancestorsOf(key))
        if (named.contains(folder))
            return true;
    return false;
}

bool CleanupPlan::isProtected(const QString &relativePath) const
{
    const QString key = keyOf(relativePath);
    // An empty key counts as protected: a path without a place in the target must stay.
    return key.isEmpty() || PartialFolder::contains(key) || indexFiles.contains(key) || indexFolders.contains(key);
}

bool CleanupPlan::mayRemove(const QString &relativePath) const
{
    return namesForRemoval(relativePath) && !isProtected(relativePath);
}

bool CleanupPlan::mayReplaceFile(const QString &relativePath) const
{
    const QString key = keyOf(relativePath);
    // indexFolders is left out on purpose: when the index now has "P/a/b.obj", an old file "P/a"
    // is protected as a folder name, yet it must be able to give way.
    return namesForRemoval(relativePath) && !indexFiles.contains(key) && !PartialFolder::contains(key);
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
    // Links are taken here, before removeDir(), so the link goes and what it leads to stays.
    if (PathGuard::isLink(info) || info.isFile()) {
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
    if (!folderInfo.isDir() || PathGuard::isLink(folderInfo))
        return false;
    QDir folder(folderPath);
    // Hidden and System bring in dot files and broken links, which would otherwise stay unseen and
    // keep the folder from going.
    const QFileInfoList contents = folder.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::DirsFirst);
    for (const QFileInfo &item : contents) {
        if (item.isDir() && !PathGuard::isLink(item))
            removeDir(item.filePath(), removed);
        else if (QFile::remove(item.filePath()))
            ++*removed;
    }
    // rmdir takes only an empty folder, so anything left inside makes this false, while `removed`
    // still counts the files that went.
    return folder.rmdir(folderPath);
}

int CleanupPlan::apply(const std::function<void(int path, int removed)> &removedAt,
                       const std::function<bool(int path)> &skip) const
{
    int removed = 0;
    for (int i = 0; i < listed.size(); ++i) {
        // A skipped path gets no removedAt call; one that removed nothing is reported with 0.
        if (skip && skip(i))
            continue;
        int fromPath = 0;
        removePath(listed.at(i), &fromPath);
        removed += fromPath;
        if (removedAt)
            removedAt(i, fromPath);
    }
    return removed;
}
