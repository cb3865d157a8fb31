#include "volumetraits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <unistd.h>
#if defined(Q_OS_DARWIN)
#include <sys/mount.h>
#include <sys/param.h>
#else
#include <sys/vfs.h>
#endif

namespace {

enum class Answer { Yes, No, Unknown };

QString existingFolder(const QString &folder)
{
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo(existing).isDir() && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    return existing;
}

#if defined(Q_OS_DARWIN)
QString typeNameOf(const QString &folder)
{
    struct statfs info;
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return QString();
    return QString::fromLatin1(info.f_fstypename);
}

Answer ignoresCaseBySystem(const QString &folder)
{
    const long sensitive = ::pathconf(QFile::encodeName(folder).constData(), _PC_CASE_SENSITIVE);
    if (sensitive < 0)
        return Answer::Unknown;
    return sensitive == 0 ? Answer::Yes : Answer::No;
}
#else
// Linux names the file system by the magic number of its driver.
QString typeNameOf(const QString &folder)
{
    struct statfs info;
    if (::statfs(QFile::encodeName(folder).constData(), &info) != 0)
        return QString();
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x4d44: return QStringLiteral("msdos");
    case 0x2011bab0: return QStringLiteral("exfat");
    case 0x4244: return QStringLiteral("hfs");
    case 0x482b: return QStringLiteral("hfsplus");
    case 0xef53: return QStringLiteral("ext");
    case 0x9123683e: return QStringLiteral("btrfs");
    case 0x58465342: return QStringLiteral("xfs");
    case 0x01021994: return QStringLiteral("tmpfs");
    case 0xf2f52010: return QStringLiteral("f2fs");
    case 0x794c7630: return QStringLiteral("overlay");
    case 0x2fc12fc1: return QStringLiteral("zfs");
    case 0xca451a4e: return QStringLiteral("bcachefs");
    case 0x52654973: return QStringLiteral("reiserfs");
    case 0x3153464a: return QStringLiteral("jfs");
    case 0x6969: return QStringLiteral("nfs");
    case 0x7366746e: return QStringLiteral("ntfs");
    default: return QString();
    }
}

// Linux has no call that answers this for every file system (ext4 and f2fs fold case per
// folder, FUSE and network file systems as their other end does).
Answer ignoresCaseBySystem(const QString &)
{
    return Answer::Unknown;
}
#endif

bool keepsChangeTimeByType(const QString &typeName)
{
    static const QSet<QString> keeping{
        QStringLiteral("apfs"), QStringLiteral("hfs"),   QStringLiteral("hfsplus"), QStringLiteral("ext"),
        QStringLiteral("btrfs"), QStringLiteral("xfs"),  QStringLiteral("tmpfs"),   QStringLiteral("f2fs"),
        QStringLiteral("overlay"), QStringLiteral("zfs"), QStringLiteral("bcachefs"), QStringLiteral("reiserfs"),
        QStringLiteral("jfs"), QStringLiteral("nfs"),    QStringLiteral("ntfs"),    QStringLiteral("ufs")};
    return keeping.contains(typeName);
}

// Where neither the folder's names nor a probe can tell: case counts on the known file systems
// that keep it apart, on any other it is taken to be ignored.
Answer ignoresCaseByType(const QString &typeName)
{
    if (typeName.isEmpty())
        return Answer::Yes;
    const bool folding = typeName == QLatin1String("msdos") || typeName == QLatin1String("exfat")
                         || typeName == QLatin1String("hfs") || typeName == QLatin1String("hfsplus");
    return folding ? Answer::Yes : Answer::No;
}

QString withCaseSwapped(const QString &name)
{
    QString swapped = name;
    for (QChar &c : swapped)
        c = c.isUpper() ? c.toLower() : c.toUpper();
    return swapped;
}

bool existsAt(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A name of the folder with its letter case swapped names that same entry when the file system
// ignores case; where it names nothing, or an entry of its own, case counts.
Answer ignoresCaseByNames(const QString &folder)
{
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QSet<QString> listed(names.cbegin(), names.cend());
    for (const QString &name : names) {
        const QString swapped = withCaseSwapped(name);
        if (swapped == name)
            continue;
        if (listed.contains(swapped))
            return Answer::No;
        return existsAt(folder + QLatin1Char('/') + swapped) ? Answer::Yes : Answer::No;
    }
    return Answer::Unknown;
}

Answer ignoresCaseByProbe(const QString &folder)
{
    const QString name = QStringLiteral(".vireo-case-probe-") + QUuid::createUuid().toString(QUuid::Id128);
    QFile probe(folder + QLatin1Char('/') + name);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Answer::Unknown;
    probe.close();
    const bool ignored = existsAt(folder + QLatin1Char('/') + name.toUpper());
    probe.remove();
    return ignored ? Answer::Yes : Answer::No;
}

} // namespace

NameCase VolumeTraits::nameCaseOf(const QString &folder)
{
    const QString existing = existingFolder(folder);
    Answer answer = ignoresCaseBySystem(existing);
    if (answer == Answer::Unknown)
        answer = ignoresCaseByNames(existing);
    if (answer == Answer::Unknown)
        answer = ignoresCaseByProbe(existing);
    if (answer == Answer::Unknown)
        answer = ignoresCaseByType(typeNameOf(existing));
    return answer == Answer::No ? NameCase::Sensitive : NameCase::Ignored;
}

bool VolumeTraits::keepsChangeTime(const QString &folder)
{
    return keepsChangeTimeByType(typeNameOf(existingFolder(folder)));
}
