// A package's information file: the decoded text, the summary shown in the table, and whether a
// link taken from the text would be handed to the desktop.

#include "fuzzcheck.h"
#include "infosummary.h"

#include <QString>
#include <QStringList>
#include <QUrl>

namespace {

// The summary is the first line that is not empty once one trailing CR is dropped, less that
// CR: it ends in a CR only when its line ended in two.
void checkSummary(const QString &text, const QString &summary)
{
    require(!summary.contains(QLatin1Char('\n')));
    require(text.contains(summary));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.isEmpty() || line == QLatin1String("\r"))
            continue;
        require(line == summary + QLatin1Char('\r') || (line == summary && !line.endsWith(QLatin1Char('\r'))));
        return;
    }
    require(summary.isEmpty());
}

void checkLink(const QUrl &url)
{
    if (!InfoSummary::isOpenableLink(url))
        return;
    const QString scheme = url.scheme().toLower();
    require(scheme == QLatin1String("http") || scheme == QLatin1String("https")
            || scheme == QLatin1String("mailto"));
    require(scheme == QLatin1String("mailto") || !url.host().isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = inputBytes(data, size);
    const QString text = InfoSummary::decode(body);
    require(!text.contains(QChar(0)));
    checkSummary(text, InfoSummary::summaryOf(text));
    checkLink(QUrl(text.left(200)));
    return 0;
}
