/*
 * Reduces an information file to a one-line summary and decides which links may be opened, without
 * keeping any state.
 */
#include "infosummary.h"

#include "indexline.h"

#include <QStringList>

namespace InfoSummary {

QString decode(const QByteArray &body)
{
    // The same cut at the first NUL byte as for the index files.
    return IndexLine::decode(body);
}

QString summaryOf(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Copied because chop() changes the line: "\r\nHello" gives an empty first line, then "Hello".
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            return line;
    }
    return QString();
}

bool isOpenableLink(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto");
}

} // namespace InfoSummary
