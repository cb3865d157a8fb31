#include "instancelock.h"

#include <QDir>

namespace {
const char LockFileName[] = "instance.lock";
} // namespace

InstanceLock::InstanceLock(const QString &folder)
    : folder(folder), lockFile(QDir(folder).filePath(QLatin1String(LockFileName)))
{
    // The program holds the lock for the whole of its run, however long; without this a lock
    // older than half a minute could count as stale while its program still runs (where the
    // file system keeps no native lock for the holder). A lock whose program is gone is stale
    // all the same: QLockFile checks the process id written into it.
    lockFile.setStaleLockTime(0);
}

bool InstanceLock::tryLock()
{
    QDir().mkpath(folder);
    return lockFile.tryLock(0);
}

bool InstanceLock::isHeldByAnother() const
{
    return lockFile.error() == QLockFile::LockFailedError;
}

QString InstanceLock::lockFilePath() const
{
    return QDir(folder).filePath(QLatin1String(LockFileName));
}

QString InstanceLock::localIndexFolder()
{
    return QDir::homePath() + QStringLiteral("/.config/Vireo-Updater");
}
