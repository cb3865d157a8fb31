#include "folderaccess.h"

#include "namerules.h"
#include "undecodablenames.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

QString shownName(const QByteArray &name)
{
    return NameRules::isValidUtf8(name) ? NameRules::displayable(QString::fromUtf8(name))
                                        : UndecodableNames::escaped(name);
}

bool isDotOrDotDot(const char *name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// Walks the listing to its end, so that an error part-way through is seen. A folder that can be
// listed but not searched hides what its entries are; searching is a right of the folder, so
// examining one entry tells for all of them.
QString listingProblem(DIR *directory)
{
    bool examined = false;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(directory);
        if (!entry)
            return errno == 0 ? QString()
                              : QStringLiteral("cannot be listed: %1").arg(systemError(errno));
        if (examined || isDotOrDotDot(entry->d_name))
            continue;
        struct stat status;
        if (::fstatat(::dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return QStringLiteral("cannot be searched, so \"%1\" in it cannot be examined: %2")
                .arg(shownName(QByteArray(entry->d_name)), systemError(errno));
        examined = true;
    }
}

} // namespace

namespace FolderAccess {

QString problem(const QString &folder)
{
    DIR *directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory)
        return QStringLiteral("cannot be listed: %1").arg(systemError(errno));
    const QString problem = listingProblem(directory);
    ::closedir(directory);
    return problem;
}

} // namespace FolderAccess
