#pragma once

#include "statcache.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The version text of each package of one target folder as of the last update that brought all
// its files, by package name (numbers change between publications of the index, names do not).
// Kept beside the stat cache, one file per target named as the cache names its own, and written
// whole through a temporary file: a missing or damaged file only means nothing is remembered.
class PackageVersions
{
public:
    // Remembers nothing, and is written nowhere.
    PackageVersions() = default;
    explicit PackageVersions(const QString &targetFolder, const QString &folder = StatCache::defaultFolder());

    // What the package's row shows as its version: "<version> (<detail>)" from a package line's
    // fields 4 and 5, without the line terminator the last field may still carry.
    static QString versionOf(const QStringList &packageFields);

    QString filePath() const;
    // Replaces the content with the file's; false (and empty) when it is not usable.
    bool load();
    bool save() const;

    // Empty when nothing is remembered for the package.
    QString version(const QString &package) const { return versions.value(package); }
    // A name or version that holds a "%" or a line end comes from no index line and is not kept.
    void remember(const QString &package, const QString &version);

private:
    QString target;
    QString folder;
    QHash<QString, QString> versions;
};
