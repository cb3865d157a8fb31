#pragma once

#include "filesystemkey.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// What the end of an update may remove from the target folder, and what it must keep: the paths
// the delete index names, less every path the current index names as a file and every folder
// above such a file (a path can turn from a file into a folder, or back, between publications),
// and less the partial-download folder. The same rules decide whether something standing in the
// way of a new file may be removed to make room for it. On a target that ignores letter case,
// paths are compared as its file system compares them: a delete-index line "P/A.obj" names the
// index's "P/a.obj" there.
//
// Immutable once built; its const members may be used from any thread.
class CleanupPlan
{
public:
    CleanupPlan() = default;
    // `deletePaths` as the delete index gives them (trimmed here); `indexFilePaths` as the index
    // names its files; `nameCase` as the target's file system tells names apart.
    CleanupPlan(const QString &targetFolder, const QStringList &deletePaths, const QStringList &indexFilePaths,
                NameCase nameCase);

    QString targetFolder() const { return target; }
    NameCase nameCaseOf() const { return nameCase; }
    QStringList deletePaths() const { return listed; }

    // The path relative to the target in the form the plan compares: cleaned, no leading "/";
    // empty when it does not lie strictly inside the target.
    static QString normalised(const QString &relativePath);

    // True when the delete index names the path or a folder above it.
    bool namesForRemoval(const QString &relativePath) const;
    // True when the path must stay: the index names it as a file, or a file below it.
    bool isProtected(const QString &relativePath) const;
    // True when the path may be removed: named for removal and not protected.
    bool mayRemove(const QString &relativePath) const;

    // True when a regular file at the path may go to make room for a folder the index needs
    // there: named for removal and not one of the index's files.
    bool mayReplaceFile(const QString &relativePath) const;

    // Removes one delete-index path below the target as the clean-up does; counts removed files
    // into `removed`. True when something was removed.
    bool removePath(const QString &relativePath, int *removed) const;
    // Removes a folder with what it holds; true when the folder itself went.
    bool removeDir(const QString &folderPath, int *removed) const;
    // Every delete-index path in order; the number of files removed. `removedAt`, when given,
    // hears how many files each path (by its position in deletePaths()) removed.
    // `skip`, when given, names the paths (by position) left to someone else.
    int apply(const std::function<void(int path, int removed)> &removedAt = {},
              const std::function<bool(int path)> &skip = {}) const;

private:
    // The normalised path in the form this target tells paths apart by; empty when outside.
    QString keyOf(const QString &relativePath) const;

    QString target;
    NameCase nameCase = NameCase::Sensitive;
    QStringList listed;
    QSet<QString> named;
    QSet<QString> indexFiles;
    QSet<QString> indexFolders;
};
