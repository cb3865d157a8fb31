/*
 * Compares a lower-case host name with each entry of a no_proxy list until one covers it.
 */
#include "proxybypass.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QString withoutTrailingDot(QString name)
{
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name;
}

// "*.example.net" and ".example.net" mean the same as "example.net".
QString domainOf(QString entry)
{
    if (entry.startsWith(QLatin1Char('*')))
        entry.remove(0, 1);
    if (entry.startsWith(QLatin1Char('.')))
        entry.remove(0, 1);
    return withoutTrailingDot(entry);
}

} // namespace

bool ProxyBypass::matches(const QString &host, const QString &noProxy)
{
    const QString name = withoutTrailingDot(host.toLower());
    if (name.isEmpty())
        return false;
    // Runs of commas and blanks count as one separator, so "a, b" gives two entries.
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    const QStringList entries = noProxy.toLower().split(separators, Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        if (entry == QLatin1String("*"))
            return true;
        const QString domain = domainOf(entry);
        // An entry such as "*." has nothing left once stripped and covers no host.
        if (domain.isEmpty())
            continue;
        if (name == domain || name.endsWith(QLatin1Char('.') + domain))
            return true;
    }
    return false;
}
