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
// A path is kept out when it names, apart from letter case or Unicode normalisation, a file or
// folder that is still published: the program mostly runs on file systems that ignore both,
// where removing the old spelling would remove the file it has just downloaded, on every update.
QStringList removedPaths(const PreviousIndex &previous, const QVector<Package> &packages);

} // namespace DeleteList
