#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The line grammar shared by the index file and the delete index.
namespace IndexLine {

enum class Kind { Comment, Header, Empty, Data };

// Decodes one raw line (terminator included or not) as UTF-8, up to the first NUL byte.
QString decode(const QByteArray &raw);

// "#" comment, "0" header, nothing at all empty, anything else data.
Kind kindOf(const QString &line);

// Splits a data line on "%", dropping empty fields; nothing is trimmed, so a terminator still
// attached to the line stays on the last field (or forms a field of its own).
QStringList split(const QString &line);

// A file line's size field as a byte count: 0 when it is not a decimal integer, and also when it
// is negative or beyond any real file (1 TiB), so that sums over a whole index cannot overflow.
qint64 sizeOf(const QString &field);

inline constexpr char PackageKind[] = "11";
inline constexpr char FileKind[] = "10";
inline constexpr char ReserveChecksum[] = "Reserve";

} // namespace IndexLine
