#pragma once

#include <QtGlobal>

namespace PeakMemory {

// The process's peak resident set size so far (VmHWM of /proc/self/status) in KiB; -1 when it
// cannot be read.
qint64 residentHighWaterKib();

} // namespace PeakMemory
