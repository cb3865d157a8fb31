/*
 * Gives both index readers one way to decode, classify and split a line; unusable input yields a
 * fallback value instead of an error.
 */
#include "indexline.h"

namespace IndexLine {

QString decode(const QByteArray &raw)
{
    const auto nul = raw.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? raw : raw.left(nul));
}

Kind kindOf(const QString &line)
{
    if (line.isEmpty())
        return Kind::Empty;
    switch (line.at(0).unicode()) {
    case '#':
        return Kind::Comment;
    case '0':
        return Kind::Header;
    default:
        return Kind::Data;
    }
}

QStringList split(const QString &line)
{
    return line.split(QLatin1Char('%'), Qt::SkipEmptyParts);
}

qint64 sizeOf(const QString &field)
{
    // At 2^40 bytes a file, a qint64 sum reaches its 2^63 bound only after 2^23 files, about 8.4
    // million.
    constexpr qint64 LargestFileSize = qint64(1) << 40;
    bool isNumber = false;
    const qint64 size = field.toLongLong(&isNumber);
    return isNumber && size >= 0 && size <= LargestFileSize ? size : 0;
}

} // namespace IndexLine
