/*
 * Decides whether two stat results match; existence and file kind count too, so two failed stats
 * match.
 */
#include "filestat.h"

bool FileStat::sameSignature(const FileStat &other) const
{
    return exists == other.exists && regularFile == other.regularFile && size == other.size
           && modifiedNs == other.modifiedNs && changedNs == other.changedNs && inode == other.inode
           && device == other.device;
}
