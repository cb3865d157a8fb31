#pragma once

#include "pathguard.h"

#include <QString>
#include <QStringList>

class CleanupPlan;

// How a verified download takes its place: what may be cleared out of its way, the backups of
// the plugin's data files, and the rename that makes it visible in one step.
namespace PlacingRules {

inline constexpr char BackupSuffix[] = ".backup";

// Where the file that an index line names lies below `folder`, for the check that reads it and
// the update that writes it alike; `path` is empty and `refusal` says why when the line may not be
// followed: its path leaves the folder, passes through a link, leads into the partial folder or
// names a folder rather than a file.
struct FilePlace
{
    QString path;
    // `path` below `folder`, cleaned: lines that spell one file differently agree on it.
    QString relative;
    QString refusal;
};
FilePlace placeOf(const QString &folder, const QString &relativePath, PathGuard::FolderKinds *seen);

// What stands in the way of a file at `relativePath` below the plan's target folder.
struct Way
{
    bool blocked = false;
    // Why the file cannot be placed, when blocked.
    QString reason;
    // Files and folders to remove first, all named by the delete index.
    QStringList toRemove;
};

// A folder above the file that is a regular file, or a folder at the file's own path, blocks it;
// it may go only when the delete index names it (a folder: everything in it, empty folders
// aside) and the index does not name it as one of its files.
Way wayTo(const CleanupPlan &plan, const QString &relativePath);
// Removes what `way` lists; the removed files are counted into `removed`. True when nothing is
// in the way any more.
bool clearWay(const Way &way, int *removed);

// Renames the finished download over `target`, making the folders above it when missing; only a
// file of the user's is renamed (see OwnFile), never a link.
bool moveIntoPlace(const QString &from, const QString &target, QString *error);

// A copy of `from` at `to` that appears whole or not at all, made through `scratch`; `from` is
// read only when it is a file of the user's (see OwnFile), never through a link.
bool copyWhole(const QString &from, const QString &to, const QString &scratch);

// The plugin's data files: a backup is made before the download unless one is there already,
// dropped when the download was placed, and copied back over the file when it failed.
void keepBackup(const QString &target, const QString &scratch);
void restoreBackup(const QString &target, const QString &scratch);
void dropBackup(const QString &target);

} // namespace PlacingRules
