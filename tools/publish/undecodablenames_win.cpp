#include "undecodablenames.h"

namespace UndecodableNames {

// Windows keeps names as UTF-16, which Qt's listings read whole.
QList<QByteArray> in(const QString &)
{
    return {};
}

} // namespace UndecodableNames
