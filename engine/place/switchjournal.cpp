/*
 * Turns a switch journal into lines of text and back, and derives its file name. Writing
 * percent-encodes each free-form field, joins fields with single spaces and ends with a SHA-256
 * line over everything before it. Parsing runs the other way: it checks that last line first, then
 * the header, then each entry, and a single bad line gives no journal at all rather than a partial
 * one.
 */
#include "switchjournal.h"

#include <QCryptographicHash>
#include <QList>
#include <QRegularExpression>
#include <QUrl>

namespace {

constexpr char FirstLine[] = "vireo-switch 1";
constexpr char ChecksumTag[] = "end ";
// The journal of the plugin data files: "~" is never left as it is in a package's name.
constexpr char PluginDataName[] = "~plugin-data";
// Long names are cut and told apart by a digest, so that the file name stays in bounds.
constexpr int LongestName = 96;

// Spaces and line breaks become %20 and %0A, so a field can never be mistaken for a separator: the
// path "a b/c" is written as "a%20b%2Fc".
QByteArray encoded(const QString &field)
{
    return QUrl::toPercentEncoding(field);
}

QByteArray checksumOf(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
}

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\'));
}

bool isMd5(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    return hex.match(text).hasMatch();
}

// Needs exactly five fields: kind, staged name, size, digest, target. The checks run on the
// decoded values, so a staged name written with %2F is refused like one with a plain slash.
std::optional<SwitchJournal::File> fileOf(const QList<QByteArray> &fields)
{
    if (fields.size() != 5)
        return std::nullopt;
    SwitchJournal::File file;
    file.pluginDataFile = fields.at(0) == "data";
    file.staged = QUrl::fromPercentEncoding(fields.at(1));
    bool sized = false;
    file.size = fields.at(2).toLongLong(&sized);
    file.md5 = QString::fromLatin1(fields.at(3));
    file.target = QUrl::fromPercentEncoding(fields.at(4));
    if (!sized || file.size < 0 || !isMd5(file.md5) || !isPlainName(file.staged) || file.target.isEmpty())
        return std::nullopt;
    return file;
}

} // namespace

QByteArray SwitchJournal::text() const
{
    QByteArray out = QByteArray(FirstLine) + '\n';
    out += "unit " + encoded(unit) + '\n';
    for (const File &file : files)
        out += QByteArray(file.pluginDataFile ? "data " : "file ") + encoded(file.staged) + ' '
               + QByteArray::number(file.size) + ' ' + file.md5.toLatin1() + ' ' + encoded(file.target) + '\n';
    for (const QString &path : clearPaths)
        out += "clear " + encoded(path) + '\n';
    for (const QString &path : deletePaths)
        out += "delete " + encoded(path) + '\n';
    // The digest covers the lines above only, not the "end " tag, which parse relies on when it
    // recomputes it.
    return out + ChecksumTag + checksumOf(out) + '\n';
}

std::optional<SwitchJournal> SwitchJournal::parse(const QByteArray &text)
{
    if (!text.endsWith('\n'))
        return std::nullopt;
    // Searching from -2 skips the final line break and finds the one before it: in "a\nb\nend X\n"
    // the last line starts at 4 and the body is "a\nb\n". With no earlier break the result is 0,
    // refused below.
    const int lastLine = text.lastIndexOf('\n', -2) + 1;
    const QByteArray body = text.left(lastLine);
    if (lastLine == 0 || text.mid(lastLine) != ChecksumTag + checksumOf(body) + '\n')
        return std::nullopt;
    QList<QByteArray> lines = body.split('\n');
    lines.removeLast(); // after the last line break
    if (lines.size() < 2 || lines.at(0) != FirstLine || !lines.at(1).startsWith("unit "))
        return std::nullopt;
    SwitchJournal journal;
    journal.unit = QUrl::fromPercentEncoding(lines.at(1).mid(5));
    for (int i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines.at(i).split(' ');
        const QByteArray &kind = fields.at(0);
        if (kind == "file" || kind == "data") {
            const std::optional<File> file = fileOf(fields);
            if (!file)
                return std::nullopt;
            journal.files.append(*file);
        } else if ((kind == "clear" || kind == "delete") && fields.size() == 2) {
            (kind == "clear" ? journal.clearPaths : journal.deletePaths).append(QUrl::fromPercentEncoding(fields.at(1)));
        } else {
            return std::nullopt;
        }
    }
    return journal;
}

QString SwitchJournal::fileNameOf(const QString &unit)
{
    if (unit.isEmpty())
        return QLatin1String(PluginDataName) + QLatin1String(Suffix);
    // Letters, digits, "-" and "_" stay; everything else, "." and "/" above all, is written as
    // %XX, so the name can neither climb out of the folder nor hide as a dot file.
    QString name = QString::fromLatin1(QUrl::toPercentEncoding(unit, QByteArray(), "~.!*'()"));
    // 63 characters, a dash and 32 hexadecimal digits make 96 again. The digest is taken from the
    // whole unit, so long names that share a beginning still differ.
    if (name.size() > LongestName)
        name = name.left(LongestName - 33) + QLatin1Char('-')
               + QString::fromLatin1(QCryptographicHash::hash(unit.toUtf8(), QCryptographicHash::Md5).toHex());
    return name + QLatin1String(Suffix);
}
