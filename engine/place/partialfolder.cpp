#include "partialfolder.h"

#include "filesystemkey.h"
#include "ownfile.h"
#include "pathguard.h"
#include "targetlock.h"
#include "transferitem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

PartialFolder::PartialFolder(const QString &targetFolder)
    : folder(QDir::cleanPath(targetFolder) + QLatin1Char('/') + QLatin1String(Name))
{
}

bool PartialFolder::ensure() const
{
    // The name is ours: anything else holding it, a link above all, could send downloads out of
    // the target.
    const QFileInfo info(folder);
    if (PathGuard::isLink(info) || (info.exists() && !info.isDir()))
        QFile::remove(folder);
    QDir().mkpath(info.path());
    return OwnFile::makeFolder(folder);
}

QString PartialFolder::stemOf(const TransferItem &item, int instance)
{
    const QByteArray identity = item.relativePath.toUtf8() + '\n' + QByteArray::number(item.listedSize) + '\n'
                                + item.listedMd5.toUtf8() + '\n' + (item.pluginDataFile ? "data" : "package");
    QString stem = QString::fromLatin1(QCryptographicHash::hash(identity, QCryptographicHash::Md5).toHex());
    if (instance > 0)
        stem += QLatin1Char('-') + QString::number(instance);
    return stem;
}

QString PartialFolder::partialPath(const QString &stem) const
{
    return folder + QLatin1Char('/') + stem + QStringLiteral(".part");
}

QString PartialFolder::validatorPath(const QString &stem) const
{
    return folder + QLatin1Char('/') + stem + QStringLiteral(".validator");
}

QByteArray PartialFolder::readValidator(const QString &stem) const
{
    // A link there would hand the server a line of some other file.
    QFile file;
    if (!OwnFile::reopen(file, validatorPath(stem), QIODevice::ReadOnly))
        return QByteArray();
    return file.read(4096).trimmed();
}

bool PartialFolder::writeValidator(const QString &stem, const QByteArray &validator) const
{
    // Written beside and renamed, so a validator is either whole or absent.
    const QString path = validatorPath(stem);
    const QString fresh = path + QStringLiteral(".new");
    QFile::remove(fresh);
    QFile file;
    if (!OwnFile::create(file, fresh, nullptr))
        return false;
    if (file.write(validator) != validator.size() || !file.flush()) {
        file.close();
        QFile::remove(fresh);
        return false;
    }
    file.close();
    QFile::remove(path);
    return QFile::rename(fresh, path);
}

void PartialFolder::forget(const QString &stem) const
{
    QFile::remove(partialPath(stem));
    QFile::remove(validatorPath(stem));
}

QString PartialFolder::scratchPath() const
{
    return folder + QStringLiteral("/copy-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
           + QStringLiteral(".part");
}

bool PartialFolder::contains(const QString &relativePath)
{
    // Compared as a file system that ignores letter case compares: there ".VIREO-PARTIAL" is this
    // folder, and on any other target no index has a use for a name so like it.
    const QString clean = fileSystemKey(QDir::cleanPath(QStringLiteral("/") + relativePath.trimmed()).mid(1));
    const QString name = QLatin1String(Name);
    return clean == name || clean.startsWith(name + QLatin1Char('/'));
}

void PartialFolder::clear(const QString &targetFolder)
{
    prune(targetFolder, {});
}

void PartialFolder::prune(const QString &targetFolder, const QSet<QString> &keep)
{
    if (targetFolder.isEmpty())
        return;
    const PartialFolder partials(targetFolder);
    if (PathGuard::isLink(QFileInfo(partials.path()))) {
        QFile::remove(partials.path());
        return;
    }
    // Only files are ever put there. A folder inside is not ours and is not walked: a link
    // swapped in for it on the way would lead the removal out of the target. The lock of the run
    // that clears stays until that run lets go: without it a second run could start on the target
    // while this one still removes and renames.
    const QFileInfoList entries = QDir(partials.path()).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName() == QLatin1String(TargetLock::FileName) || keep.contains(entry.completeBaseName()))
            continue;
        if (PathGuard::isLink(entry) || !entry.isDir())
            QFile::remove(entry.filePath());
    }
    // Only once empty; the lock's holder removes it when it lets go.
    QDir().rmdir(partials.path());
}
