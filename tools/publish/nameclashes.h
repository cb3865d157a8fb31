#pragma once

#include "package.h"

#include <QStringList>
#include <QVector>

// Names in one folder of the published tree that differ only in letter case or Unicode
// normalisation. A client on a file system that ignores the difference (the usual ones of macOS
// and Windows) can hold only one of them, and would find the package out of date for ever.
namespace NameClashes {

// The relative paths of the first two such names, in byte-wise order of the files; empty when
// there are none. Folders count with the files below them.
QStringList firstClash(const QVector<Package> &packages);

} // namespace NameClashes
