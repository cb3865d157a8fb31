/*
 * Reads and sets file times through the POSIX calls stat and utimensat.
 */
#include "collectionfixture.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

struct timespec CollectionFixture::modifiedOf(const QString &path)
{
    struct stat info;
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mtim;
}

bool CollectionFixture::setModified(const QString &path, const struct timespec &modified)
{
    struct timespec times[2] = {modified, modified};
    // Without flags a symbolic link is followed, as stat does above.
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}
