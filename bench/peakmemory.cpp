#include "peakmemory.h"

#include <QFile>

qint64 PeakMemory::residentHighWaterKib()
{
    // A file of /proc reports no size, so it is read as a whole rather than up to atEnd().
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = "VmHWM:";
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith(key))
            continue;
        // "VmHWM:	   51234 kB"
        bool ok = false;
        const qint64 kib = line.mid(key.size()).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kib : -1;
    }
    return -1;
}
