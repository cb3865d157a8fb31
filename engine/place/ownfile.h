#pragma once

#include <QIODevice>
#include <QString>

class QFile;

// Files of this program in folders that others may write to (the partial folder inside a shared
// target, the plugin's folder beside it). Nothing there is trusted: a file is made only where
// nothing has the name, a link included, and a file left there earlier is opened again only when
// it is a regular file of this user's with no other name, so that no planted link or hard link
// ever leads a write to a file elsewhere. The platform's part lives in the twin files.
//
// A file opened here is opened from its handle and has no name: the caller keeps the path.
namespace OwnFile {

// Makes a new file at `path` and opens it into `file` for reading and writing; fails, with the
// reason, when anything is at the name already.
bool create(QFile &file, const QString &path, QString *error);

// Opens the file at `path` into `file` when it is a regular file with one link that belongs to this
// user or to the owner of its folder (who could replace it anyway; a file system that shows one
// owner for all its files, FAT or exFAT, passes so); a link at the name is never followed.
bool reopen(QFile &file, const QString &path, QIODevice::OpenMode mode);

// Whether the name itself (not what a link there leads to) is such a file.
bool isOwn(const QString &path);

// Makes the folder at `path` when missing, open to this user alone; a folder of this user's that
// is there already is closed to others. True when `path` is a folder (not a link to one) that
// belongs to this user or to the owner of the folder above it.
bool makeFolder(const QString &path);

} // namespace OwnFile
