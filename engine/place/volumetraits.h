#pragma once

#include "filesystemkey.h"

#include <QString>

// What the file system that holds a folder makes of names and times, where file systems
// differ. A folder that does not exist yet is answered for by its nearest existing ancestor.
namespace VolumeTraits {

// Whether two names that differ only in letter case are one file there. Read from names already
// in the folder, or, in a folder without any, from a short-lived probe file. Where it cannot be
// told: Ignored, since treating two spellings as one file costs a leftover or a refused file,
// and the other way round a lost one.
NameCase nameCaseOf(const QString &folder);

// Whether the file system keeps a change time of its own, which every write and every change of
// the times moves on. FAT and exFAT do not: theirs follows the modification time, which a copy
// or an unpacking can put back. False where it cannot be told.
bool keepsChangeTime(const QString &folder);

} // namespace VolumeTraits
