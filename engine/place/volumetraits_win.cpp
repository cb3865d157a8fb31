#include "volumetraits.h"

#include <QDir>
#include <QFileInfo>

#include <string>

#include <windows.h>

namespace {

QString existingFolder(const QString &folder)
{
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo(existing).isDir() && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    return existing;
}

// "NTFS", "ReFS", "FAT32", "exFAT" ...; empty when the volume does not say.
QString fileSystemNameOf(const QString &folder)
{
    wchar_t root[MAX_PATH + 1] = {};
    const std::wstring path = QDir::toNativeSeparators(existingFolder(folder)).toStdWString();
    if (!GetVolumePathNameW(path.c_str(), root, MAX_PATH))
        return QString();
    wchar_t name[MAX_PATH + 1] = {};
    if (!GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH))
        return QString();
    return QString::fromWCharArray(name);
}

} // namespace

// The Windows file functions find a file under any letter case on every volume. Folders marked
// case-sensitive (for the Linux subsystem) are taken alike: there two spellings taken for one
// file cost a leftover or a refused file, never a lost one.
NameCase VolumeTraits::nameCaseOf(const QString &)
{
    return NameCase::Ignored;
}

// NTFS and ReFS keep a change time (ChangeTime of FILE_BASIC_INFO) apart from the last write
// time; the FAT family keeps none.
bool VolumeTraits::keepsChangeTime(const QString &folder)
{
    const QString name = fileSystemNameOf(folder);
    return name == QLatin1String("NTFS") || name == QLatin1String("ReFS");
}
