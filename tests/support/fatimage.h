#pragma once

#include <QString>
#include <QTemporaryDir>

// A small FAT32 file system in an image file, mounted through FUSE (fusefat) for the length of a
// test: a target that finds a file under any letter case, keeps no change time of its own and,
// through FUSE, reports no size at all. The destructor unmounts it, so a test that holds it in a
// member reset by cleanup() leaves no mount behind, also when it fails.
class FatImage
{
public:
    FatImage() = default;
    ~FatImage();

    FatImage(const FatImage &) = delete;
    FatImage &operator=(const FatImage &) = delete;

    // Empty when mkfs.vfat, fusefat, fusermount and /dev/fuse are all there; otherwise what is
    // missing, as a skip message.
    static QString unavailable();

    // Makes the image and mounts it; false with errorString() when either fails.
    bool mount();
    QString errorString() const { return error; }
    // The mount point, the root of the FAT file system.
    QString path() const;

private:
    bool run(const QString &program, const QStringList &arguments);
    bool isMountPoint() const;
    void unmount();

    QTemporaryDir folder;
    bool mounted = false;
    QString error;
};
