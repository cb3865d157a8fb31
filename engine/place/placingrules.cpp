#include "placingrules.h"

#include "cleanupplan.h"
#include "filemove.h"
#include "ownfile.h"
#include "partialfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("UpdateStep", text);
}

// A last component of "", "." or ".." names the folder the path ends in; the update would write a
// file at that folder's place, and the check would look for one below it, never to agree.
bool namesFolder(const QString &relativePath)
{
    const QString last = relativePath.mid(relativePath.lastIndexOf(QLatin1Char('/')) + 1);
    return last.isEmpty() || last == QLatin1String(".") || last == QLatin1String("..");
}

// True when everything below the folder may go (empty folders count as nothing).
bool onlyRemovableInside(const CleanupPlan &plan, const QString &folderPath, const QString &relative)
{
    const QFileInfoList contents = QDir(folderPath).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &item : contents) {
        const QString itemRelative = relative + QLatin1Char('/') + item.fileName();
        if (item.isDir() && !PathGuard::isLink(item)) {
            if (plan.isProtected(itemRelative) || !onlyRemovableInside(plan, item.filePath(), itemRelative))
                return false;
        } else if (!plan.mayRemove(itemRelative)) {
            return false;
        }
    }
    return true;
}

void removeTree(const QString &path, int *removed)
{
    const QFileInfo info(path);
    if (info.isDir() && !PathGuard::isLink(info)) {
        const QFileInfoList contents = QDir(path).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &item : contents)
            removeTree(item.filePath(), removed);
        QDir().rmdir(path);
    } else if (QFile::remove(path)) {
        ++*removed;
    }
}

bool copyInto(QFile &from, QFile &to)
{
    constexpr qint64 Piece = 256 * 1024;
    while (!from.atEnd()) {
        const QByteArray piece = from.read(Piece);
        if (piece.isEmpty() || to.write(piece) != piece.size())
            return false;
    }
    return to.flush();
}
} // namespace

PlacingRules::FilePlace PlacingRules::placeOf(const QString &folder, const QString &relativePath,
                                            PathGuard::FolderKinds *seen)
{
    FilePlace place;
    const PathGuard::Containment contained = PathGuard::containment(folder, relativePath, seen);
    // The partial folder is the update's own: nothing from the index goes into it.
    if (contained.path.isEmpty() || PartialFolder::contains(contained.remainder)) {
        place.refusal = translated(QT_TRANSLATE_NOOP("UpdateStep", "The path lies outside the target folder."));
    } else if (namesFolder(relativePath)) {
        place.refusal = translated(QT_TRANSLATE_NOOP("UpdateStep", "The path names a folder, not a file."));
    } else {
        place.path = contained.path;
        place.relative = contained.remainder;
    }
    return place;
}

PlacingRules::Way PlacingRules::wayTo(const CleanupPlan &plan, const QString &relativePath)
{
    Way way;
    const QString relative = CleanupPlan::normalised(relativePath);
    const QString root = QDir::cleanPath(plan.targetFolder()) + QLatin1Char('/');
    const QStringList components = relative.split(QLatin1Char('/'));
    QString above;
    for (int i = 0; i + 1 < components.size(); ++i) {
        above += (above.isEmpty() ? QString() : QStringLiteral("/")) + components.at(i);
        const QFileInfo info(root + above);
        if (!info.exists() && !PathGuard::isLink(info))
            return way;
        if (info.isDir() && !PathGuard::isLink(info))
            continue;
        if (plan.mayReplaceFile(above)) {
            way.toRemove.append(info.filePath());
            return way;
        }
        way.blocked = true;
        way.reason = translated(QT_TRANSLATE_NOOP("UpdateStep", "The file <%1> is in the way, and the delete index does not name it."))
                         .arg(info.filePath());
        return way;
    }
    const QFileInfo target(root + relative);
    if (!target.isDir() || PathGuard::isLink(target))
        return way;
    if (onlyRemovableInside(plan, target.filePath(), relative)) {
        way.toRemove.append(target.filePath());
        return way;
    }
    way.blocked = true;
    way.reason = translated(QT_TRANSLATE_NOOP("UpdateStep", "The folder <%1> is in the way and holds what the delete index does not name."))
                     .arg(target.filePath());
    return way;
}

bool PlacingRules::clearWay(const Way &way, int *removed)
{
    for (const QString &path : way.toRemove)
        removeTree(path, removed);
    for (const QString &path : way.toRemove)
        if (QFileInfo::exists(path))
            return false;
    return !way.blocked;
}

bool PlacingRules::moveIntoPlace(const QString &from, const QString &target, QString *error)
{
    // Only what this program wrote goes into place: a link or a second name swapped in for it
    // would make the package path lead elsewhere.
    if (!OwnFile::isOwn(from)) {
        if (error)
            *error = translated(QT_TRANSLATE_NOOP("UpdateStep", "Its downloaded file was replaced by something else."));
        return false;
    }
    // Most files go into folders that are there already: the rename alone, and the folders only
    // when it finds them missing, spares a look at every folder of the path for every file.
    // A rename refused for another reason (a file held open, which is retried for a while) is
    // not tried a second time.
    QString failure;
    if (FileMove::renameOver(from, target, &failure))
        return true;
    const QString folder = QFileInfo(target).path();
    if (QFileInfo(folder).isDir()) {
        if (error)
            *error = failure;
        return false;
    }
    QDir().mkpath(folder);
    return FileMove::renameOver(from, target, error);
}

bool PlacingRules::copyWhole(const QString &from, const QString &to, const QString &scratch)
{
    QFile source;
    if (!OwnFile::reopen(source, from, QIODevice::ReadOnly))
        return false;
    QFile::remove(scratch);
    QFile copy;
    if (!OwnFile::create(copy, scratch, nullptr))
        return false;
    const bool copied = copyInto(source, copy);
    copy.close();
    if (copied && OwnFile::isOwn(scratch) && FileMove::renameOver(scratch, to, nullptr))
        return true;
    QFile::remove(scratch);
    return false;
}

void PlacingRules::keepBackup(const QString &target, const QString &scratch)
{
    // Only a file of the user's counts as a backup already there: anything else at its name, a
    // link above all, would be what a failure copies back, and is replaced.
    const QString backup = target + QLatin1String(BackupSuffix);
    if (!OwnFile::isOwn(backup))
        copyWhole(target, backup, scratch);
}

void PlacingRules::restoreBackup(const QString &target, const QString &scratch)
{
    copyWhole(target + QLatin1String(BackupSuffix), target, scratch);
}

void PlacingRules::dropBackup(const QString &target)
{
    QFile::remove(target + QLatin1String(BackupSuffix));
}
