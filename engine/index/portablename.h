#pragma once

#include <QString>

// Whether a file or folder name can exist on every file system a collection is installed on:
// besides those of Linux and macOS, Windows' NTFS and the FAT and exFAT of memory cards and
// sticks, which refuse some characters and device names that the others hold without a fuss.
// A published tree that holds such a name cannot be installed there at all.
namespace PortableName {

// Empty when `name`, one component of a path, can be held everywhere; otherwise the reason in
// words, as a clause that follows the name ("contains \":\", which ..."). The components "."
// and ".." are left to the rules for where a path leads.
QString problem(const QString &name);

// The first component of a "/"-separated path that problem() finds fault with, or an empty
// string; `reason` then receives the fault.
QString firstUnportableName(const QString &path, QString *reason);

} // namespace PortableName
