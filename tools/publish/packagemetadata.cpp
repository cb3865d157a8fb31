/*
 * Reads a small key-value file in three layers: loading handles the file and its encoding, parsing
 * counts the lines, and the line parser checks and stores one value. Each layer adds its context
 * to the message, which ends up as path, line number and reason. The first bad line ends the
 * reading, but values from earlier lines stay stored, so false does not mean that the defaults are
 * back.
 */
#include "packagemetadata.h"

#include "namerules.h"

#include <QFile>
#include <QStringList>

namespace {

// The array also holds a closing NUL, so its sizeof is 4 and one is taken off to remove 3 bytes.
const char Utf8ByteOrderMark[] = "\xef\xbb\xbf";

bool isIgnored(const QString &line)
{
    return line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';'));
}

} // namespace

bool PackageMetadata::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    QByteArray content = file.readAll();
    // Some editors begin every UTF-8 file with a byte order mark; it is no part of the text.
    if (content.startsWith(Utf8ByteOrderMark))
        content.remove(0, int(sizeof(Utf8ByteOrderMark)) - 1);
    QString problem;
    if (!NameRules::isValidUtf8(content))
        problem = QStringLiteral("is not valid UTF-8");
    else if (parse(QString::fromUtf8(content.constData(), content.size()), &problem))
        return true;
    *error = QStringLiteral("%1: %2").arg(path, problem);
    return false;
}

bool PackageMetadata::parse(const QString &text, QString *problem)
{
    // The flags outlive a single line so that a repeated key is caught; comparing with the default
    // would miss an explicit "version = 1.0".
    bool versionSeen = false;
    bool detailSeen = false;
    // Empty parts are kept, so that the line numbers in messages match the file.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int number = 0; number < lines.size(); ++number) {
        QString lineProblem;
        if (!parseLine(lines.at(number).trimmed(), &versionSeen, &detailSeen, &lineProblem)) {
            *problem = QStringLiteral("line %1: %2").arg(number + 1).arg(lineProblem);
            return false;
        }
    }
    return true;
}

bool PackageMetadata::parseLine(const QString &line, bool *versionSeen, bool *detailSeen,
                                QString *problem)
{
    if (isIgnored(line))
        return true;
    // Only the first "=" splits the line: "detail = a=b" gives the value "a=b".
    const int equals = line.indexOf(QLatin1Char('='));
    if (equals < 0) {
        *problem = QStringLiteral("is not of the form \"key = value\"");
        return false;
    }
    const QString key = line.left(equals).trimmed();
    const QString value = line.mid(equals + 1).trimmed();
    const bool isVersion = key == QLatin1String("version");
    if (!isVersion && key != QLatin1String("detail")) {
        *problem = QStringLiteral("unknown key \"%1\" (known: version, detail)")
                       .arg(NameRules::displayable(key));
        return false;
    }
    bool *seen = isVersion ? versionSeen : detailSeen;
    if (*seen) {
        *problem = QStringLiteral("\"%1\" is given a second time").arg(key);
        return false;
    }
    // The value becomes a field of an index line, where a "%" would shift the fields after it.
    const QString valueProblem = NameRules::fieldProblem(value);
    if (!valueProblem.isEmpty()) {
        *problem = QStringLiteral("the value of \"%1\" %2").arg(key, valueProblem);
        return false;
    }
    *seen = true;
    (isVersion ? versionText : detailText) = value;
    return true;
}
