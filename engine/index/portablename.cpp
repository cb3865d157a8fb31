/*
 * Judges path components by their text alone, without touching a file system. One name goes
 * through its checks in a fixed order (characters, device names, last character), and the first
 * that objects supplies the wording. The path walk applies the same checks from left to right and
 * stops at the first name at fault.
 */
#include "portablename.h"

#include <QStringList>

namespace {

// "/" is not listed because firstUnportableName() splits the path there before it judges the
// names.
const QString ForbiddenCharacters = QStringLiteral(":*?\"<>|\\");

// Windows opens the device instead of a file of that name, with whatever extension follows.
bool isDeviceName(const QString &name)
{
    static const QStringList devices = {QStringLiteral("CON"), QStringLiteral("PRN"),
                                        QStringLiteral("AUX"), QStringLiteral("NUL")};
    // Cuts at the first dot, so "nul.tar.gz" gives "NUL"; without a dot indexOf() returns -1 and
    // left() then keeps the whole name.
    const QString base = name.left(name.indexOf(QLatin1Char('.'))).toUpper();
    if (devices.contains(base))
        return true;
    // Only a single character may follow the port prefix: "COM1" goes on to the digit test,
    // "COM10" is an ordinary name.
    if (base.size() != 4 || !(base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return false;
    const QChar number = base.at(3);
    // Windows also takes the superscript digits one to three for port numbers.
    return (number >= QLatin1Char('1') && number <= QLatin1Char('9')) || number == QChar(0x00b9)
           || number == QChar(0x00b2) || number == QChar(0x00b3);
}

QString controlCharacterEscape(QChar c)
{
    return QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
}

} // namespace

namespace PortableName {

QString problem(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    for (const QChar c : name) {
        if (c.unicode() < 0x20)
            return QStringLiteral("contains the control character %1, which Windows, FAT and "
                                  "exFAT do not allow in a name")
                .arg(controlCharacterEscape(c));
        if (ForbiddenCharacters.contains(c))
            return QStringLiteral("contains \"%1\", which Windows, FAT and exFAT do not allow in "
                                  "a name")
                .arg(c);
    }
    if (isDeviceName(name))
        return QStringLiteral("is the name of a Windows device, which Windows does not allow "
                              "for a file or folder, whatever its extension");
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return QStringLiteral("ends in a dot or a space, which Windows drops from a name");
    return {};
}

QString firstUnportableName(const QString &path, QString *reason)
{
    const QStringList names = path.split(QLatin1Char('/'));
    // The reason is rewritten for each name, so it ends up empty when the whole path passes. The
    // empty names that "a//b" or a leading "/" yield pass too.
    for (const QString &name : names) {
        *reason = problem(name);
        if (!reason->isEmpty())
            return name;
    }
    return {};
}

} // namespace PortableName
