#pragma once

#include "package.h"

#include <QStringList>
#include <QVector>

class PreviousIndex;

namespace DeleteList {

// What the program should remove after an update: every package folder the previous index had
// and the tree no longer has, named once as the folder, and every other file of the previous
// index that is no longer published. Sorted byte-wise.
//
// A file that has become a folder of the same name is listed, and so is every file of a folder
// that has become a file: the program removes what blocks a new file only when this list names
// it. A path is kept out when it names, apart from letter case or Unicode normalisation, a file
// that is still published, or a published folder under another spelling: the program mostly runs
// on file systems that ignore both, where removing the old spelling would remove what it has
// just downloaded, on every update.
QStringList removedPaths(const PreviousIndex &previous, const QVector<Package> &packages);

} // namespace DeleteList
