/*
 * Checks work from the widest text down: a path is split into names, a name must first be a valid
 * field, and a field is searched for control characters. These checks stop at the first problem
 * and return a phrase without a subject, such as "is empty", so that a caller can put it after
 * whatever it checked. A new message has to fit that pattern.
 */
#include "namerules.h"

#include "portablename.h"

#include <QStringList>

namespace {

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

QString controlCharacterProblem(const QString &text)
{
    for (const QChar c : text) {
        // Line breaks are control characters too, so they are tested first to get the plainer
        // message.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return QStringLiteral("contains a line break");
        if (isControl(c))
            return QStringLiteral("contains the control character %1")
                .arg(NameRules::displayable(QString(c)));
    }
    return {};
}

QString escapeOf(QChar c)
{
    switch (c.unicode()) {
    case '\n':
        return QStringLiteral("\\n");
    case '\r':
        return QStringLiteral("\\r");
    case '\t':
        return QStringLiteral("\\t");
    default:
        return QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
}

} // namespace

namespace NameRules {

QString fieldProblem(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("is empty");
    if (text.contains(QLatin1Char('%')))
        return QStringLiteral("contains \"%\", which separates the fields of an index line");
    return controlCharacterProblem(text);
}

QString nameProblem(const QString &name)
{
    const QString problem = fieldProblem(name);
    if (!problem.isEmpty())
        return problem;
    if (name.contains(QLatin1Char('#')) || name.contains(QLatin1Char('?')))
        return QStringLiteral("contains \"#\" or \"?\", which would end the download address "
                              "before the name does");
    // front() and back() need a non-empty string, which fieldProblem() above has ensured.
    if (name.front().isSpace() || name.back().isSpace())
        return QStringLiteral("starts or ends with white space, which the program trims away");
    return PortableName::problem(name);
}

QString relativePathProblem(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("is empty");
    // The split keeps empty parts, so "a//b", "/a" and "a/" each yield an empty name, which
    // nameProblem() refuses.
    const QStringList names = path.split(QLatin1Char('/'));
    for (const QString &name : names) {
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            return QStringLiteral("contains \".\" or \"..\"");
        const QString problem = nameProblem(name);
        if (!problem.isEmpty())
            return QStringLiteral("has a name that %1").arg(problem);
    }
    return {};
}

bool isValidUtf8(const QByteArray &bytes)
{
    // Malformed sequences decode to U+FFFD, whose encoding differs from the bytes it replaced.
    return QString::fromUtf8(bytes.constData(), bytes.size()).toUtf8() == bytes;
}

QString displayable(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text)
        shown += isControl(c) ? escapeOf(c) : QString(c);
    return shown;
}

} // namespace NameRules
