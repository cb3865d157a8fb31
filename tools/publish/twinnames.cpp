#include "twinnames.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString TwinSuffix = QStringLiteral(".gz");
// Hidden, so that a leftover does not clutter a listing, and distinctive enough that no package
// file is taken for one.
const QString TemporaryMarker = QStringLiteral(".vireo-twin-");

} // namespace

namespace TwinNames {

QString twinOf(const QString &name)
{
    return name + TwinSuffix;
}

QString sourceOf(const QString &name)
{
    if (name.size() <= TwinSuffix.size() || !name.endsWith(TwinSuffix))
        return {};
    return name.left(name.size() - TwinSuffix.size());
}

QString temporaryTemplateFor(const QString &twinPath)
{
    const QFileInfo twin(twinPath);
    return twin.path() + QStringLiteral("/.") + twin.fileName() + TemporaryMarker
           + QStringLiteral("XXXXXX");
}

bool isInterruptedTwin(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.gz")
                                            + QRegularExpression::escape(TemporaryMarker)
                                            + QStringLiteral("[A-Za-z0-9]{6}$"));
    return pattern.match(name).hasMatch();
}

} // namespace TwinNames
