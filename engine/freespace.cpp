/*
 * Tells how many bytes are free for a folder, from the installed probe if there is one, otherwise
 * from the volume holding the folder.
 */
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
    // A folder not created yet is measured at its nearest existing ancestor; a root is its own
    // path, which ends the climb.
    while (!QFileInfo::exists(existing) && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    const QStorageInfo storage(existing);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}
} // namespace

qint64 FreeSpace::available(const QString &folder)
{
    Probe probe;
    {
        // The probe is copied under the lock but called outside it, so it may itself call
        // setProbe().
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
