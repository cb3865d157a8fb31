/*
 * Makes raw name bytes showable in a message: printable ASCII stays, and a byte 0xE9 becomes
 * "\xe9".
 */
#include "undecodablenames.h"

namespace UndecodableNames {

QString escaped(const QByteArray &name)
{
    QString shown;
    for (const char byte : name) {
        // Where char is signed, 0xE9 would be negative.
        const auto value = static_cast<unsigned char>(byte);
        shown += value >= 0x20 && value < 0x7f
                     ? QString(QLatin1Char(byte))
                     : QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
    }
    return shown;
}

} // namespace UndecodableNames
