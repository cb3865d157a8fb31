#pragma once

#include <QString>

// Whether a folder can be walked completely. Qt's directory listings pass over a folder they
// cannot open, and over entries they cannot examine, as if they were not there; a tree
// published that way would lose those files from the index, and clients would then remove them.
namespace FolderAccess {

// Empty when every entry of `folder` can be listed and examined, otherwise why not, in words.
QString problem(const QString &folder);

} // namespace FolderAccess
