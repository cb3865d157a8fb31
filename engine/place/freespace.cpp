#include "freespace.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <mutex>

namespace {
std::mutex probeMutex;
FreeSpace::Probe currentProbe;

qint64 systemFigure(const QString &folder)
{
    QString existing = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    const QStorageInfo storage(existing);
    // Some file systems give no figures at all (FUSE FAT, some network mounts): a size of 0 says
    // nothing about the room left.
    if (!storage.isValid() || storage.bytesTotal() <= 0)
        return -1;
    return storage.bytesAvailable();
}
} // namespace

qint64 FreeSpace::available(const QString &folder)
{
    Probe probe;
    {
        const std::lock_guard<std::mutex> lock(probeMutex);
        probe = currentProbe;
    }
    return probe ? probe(folder) : systemFigure(folder);
}

void FreeSpace::setProbe(Probe probe)
{
    const std::lock_guard<std::mutex> lock(probeMutex);
    currentProbe = std::move(probe);
}
