#pragma once

#include <QString>
#include <QStringList>

// Getting what a package switch wrote onto the disk before anything depends on it. A rename is
// only as good as the data behind it: after a power cut ext4 and XFS may show the new name with
// blocks that never arrived, unless the data reached the disk before the rename did. The
// platform's part lives in the twin files; a build with VIREO_SKIP_SYNC leaves the calls out
// (see CMakeLists.txt), which only the power-cut test has a use for.
namespace DurableSync {

// The contents of `files` and the names in `folder` are on the disk when this returns true.
// The files all lie on the file system of `folder`; over many files one sync of that file
// system costs less than one per file.
bool syncFiles(const QStringList &files, const QString &folder);

// The names in each folder (renames into it, removals from it) are on the disk.
bool syncFolders(const QStringList &folders);

// Asks the disk to start writing what is in `fileDescriptor` so far, without waiting: a large
// file is then mostly on the disk already when it is synced.
void startWriteback(int fileDescriptor);

} // namespace DurableSync
