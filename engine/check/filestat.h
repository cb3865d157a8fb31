#pragma once

#include <QString>
#include <QtGlobal>

// What the file system says about a path without reading it: enough to tell whether a file can
// have changed since its content was last hashed. Symbolic links are followed, so a link shows
// the inode and times of the file it leads to.
struct FileStat
{
    bool exists = false;
    bool regularFile = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;

    static FileStat of(const QString &path);
    // Size, both times, inode and device all equal.
    bool sameSignature(const FileStat &other) const;
};

// Now, in nanoseconds since the epoch, on the clock that stamps file times.
qint64 wallClockNs();
