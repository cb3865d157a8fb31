#include "printabletext.h"

#include <QChar>

namespace {

bool actsOnItsNeighbours(uint codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    // A half of a pair that has no other half.
    case QChar::Other_Surrogate:
        return true;
    default:
        return false;
    }
}

} // namespace

QString printableText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar character = text.at(i);
        // A pair is judged as the one character it makes: a format character beyond the first
        // plane (a tag character, say) becomes one "?", and a letter there stays whole.
        if (character.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QChar low = text.at(++i);
            if (actsOnItsNeighbours(QChar::surrogateToUcs4(character, low)))
                shown += QLatin1Char('?');
            else
                shown.append(character).append(low);
            continue;
        }
        shown += actsOnItsNeighbours(character.unicode()) ? QChar(QLatin1Char('?')) : character;
    }
    return shown;
}
