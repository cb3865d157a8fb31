#pragma once

#include <QString>
#include <functional>

// Free bytes on the file system of a folder, through a probe that tests can replace.
namespace FreeSpace {

using Probe = std::function<qint64(const QString &folder)>;

// Bytes available to this user on the file system that holds `folder` (or, while it does not
// exist yet, its nearest existing ancestor); -1 when that cannot be told, also when the file
// system reports no size.
qint64 available(const QString &folder);

// An empty probe restores the system's figure.
void setProbe(Probe probe);

} // namespace FreeSpace
