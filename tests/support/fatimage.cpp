/*
 * Creates a FAT32 image in a temporary folder and mounts it there with external tools, without
 * calling mount itself. unavailable() looks the tools up in the same way as mount(), so a test can
 * ask it first and skip. Each tool goes through run(), which leaves the reason of a failure in
 * error, and device numbers tell whether the mount is in place. The flag mounted decides whether
 * there is anything to undo.
 */
#include "fatimage.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>

namespace {

// FAT32 needs some 65 000 clusters; the image file is sparse, so this costs little disk.
const char ImageKilobytes[] = "65536";

// The sbin folders are often not on an ordinary user's PATH, so they are searched second; an empty
// result means the tool is in neither place.
QString findTool(const QString &name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    return onPath.isEmpty()
               ? QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
               : onPath;
}

// Accepts the program under its FUSE 2 name or, failing that, its FUSE 3 name.
QString fusermount()
{
    const QString fuse2 = findTool(QStringLiteral("fusermount"));
    return fuse2.isEmpty() ? findTool(QStringLiteral("fusermount3")) : fuse2;
}

// Device 0 stands for a path that stat cannot read.
dev_t deviceOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : dev_t(0);
}

} // namespace

FatImage::~FatImage()
{
    // This body runs before the members are destroyed, so the file system is detached before
    // QTemporaryDir removes the folder beneath it.
    unmount();
}

QString FatImage::unavailable()
{
    QStringList missing;
    if (findTool(QStringLiteral("mkfs.vfat")).isEmpty())
        missing << QStringLiteral("mkfs.vfat (Debian package dosfstools)");
    if (findTool(QStringLiteral("fusefat")).isEmpty())
        missing << QStringLiteral("fusefat (Debian package fusefat)");
    if (fusermount().isEmpty())
        missing << QStringLiteral("fusermount (Debian package fuse3)");
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse")))
        missing << QStringLiteral("/dev/fuse");
    return missing.isEmpty() ? QString() : QStringLiteral("needs ") + missing.join(QStringLiteral(", "));
}

QString FatImage::path() const
{
    return folder.filePath(QStringLiteral("mounted"));
}

bool FatImage::mount()
{
    const QString image = folder.filePath(QStringLiteral("fat32.img"));
    if (!folder.isValid() || !QDir().mkpath(path())) {
        error = QStringLiteral("cannot make the folders of the image");
        return false;
    }
    // With -C the tool creates the image file itself and takes its size in units of 1024 bytes,
    // here 64 MiB.
    if (!run(findTool(QStringLiteral("mkfs.vfat")), {QStringLiteral("-F"), QStringLiteral("32"), QStringLiteral("-C"),
                                                       image, QString::fromLatin1(ImageKilobytes)}))
        return false;
    if (!run(findTool(QStringLiteral("fusefat")), {QStringLiteral("-o"), QStringLiteral("rw+"), image, path()}))
        return false;
    // From here on the destructor unmounts, whatever the look below finds.
    mounted = true;
    // fusefat goes into the background once the kernel has the mount; look all the same.
    QDeadlineTimer deadline(10000);
    // Looks every 20 ms for up to ten seconds; the check after the loop decides, so a mount that
    // appears just at the deadline still counts.
    while (!isMountPoint() && !deadline.hasExpired())
        QThread::msleep(20);
    if (isMountPoint())
        return true;
    error = QStringLiteral("fusefat did not mount %1").arg(path());
    return false;
}

bool FatImage::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Merged so that the tool's error output is part of what readAll() returns below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        // UnknownError is QProcess's value when it saw no error of its own, so the tool ran and
        // returned a non-zero code, and its output explains why. A failed start, a crash or a
        // timeout is described by errorString().
        const QString said = process.error() == QProcess::UnknownError
                                 ? QString::fromLocal8Bit(process.readAll()).trimmed()
                                 : process.errorString();
        error = QStringLiteral("%1 %2 failed: %3").arg(program, arguments.join(QLatin1Char(' ')), said);
        return false;
    }
    return true;
}

bool FatImage::isMountPoint() const
{
    const dev_t mounted = deviceOf(path());
    // A mounted file system has another device number than the folder around it: 42 for both means
    // not mounted, 57 inside 42 means mounted. Zero is excluded, or an unreadable path would pass
    // as a different device.
    return mounted != 0 && mounted != deviceOf(folder.path());
}

void FatImage::unmount()
{
    // Makes the call harmless when mount() failed early or unmounting has already been done.
    if (!mounted)
        return;
    // A file still open in the test would hold an ordinary unmount off; a lazy one detaches at
    // once, and fusefat ends when the last user lets go.
    if (!run(fusermount(), {QStringLiteral("-u"), path()}))
        run(fusermount(), {QStringLiteral("-u"), QStringLiteral("-z"), path()});
    mounted = false;
}
