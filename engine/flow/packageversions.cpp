#include "packageversions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// One line "<name>%<version>" per package between these two lines. Neither a name nor a version
// can hold the index's field separator or a line end, so the last line is no package's, and
// writing a few thousand lines costs the end of an update next to nothing.
const QByteArray Magic = QByteArrayLiteral("VIREO-PACKAGE-VERSIONS 1\n");
const QByteArray End = QByteArrayLiteral("END\n");
// Far beyond the versions of any real collection.
constexpr qint64 LargestFile = 64LL * 1024 * 1024;

QString withoutTerminator(QString field)
{
    while (field.endsWith(QLatin1Char('\n')) || field.endsWith(QLatin1Char('\r')))
        field.chop(1);
    return field;
}

} // namespace

PackageVersions::PackageVersions(const QString &targetFolder, const QString &folder)
    : target(StatCache::targetKey(targetFolder)), folder(folder)
{
}

QString PackageVersions::versionOf(const QStringList &packageFields)
{
    return QStringLiteral("%1 (%2)").arg(packageFields.value(4), withoutTerminator(packageFields.value(5)));
}

QString PackageVersions::filePath() const
{
    const QByteArray name = QCryptographicHash::hash(target.toUtf8(), QCryptographicHash::Md5).toHex();
    return folder + QStringLiteral("/versions-") + QString::fromLatin1(name) + QStringLiteral(".txt");
}

void PackageVersions::remember(const QString &package, const QString &version)
{
    const auto unfit = [](const QString &text) {
        return text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('\n'));
    };
    if (package.isEmpty() || unfit(package) || unfit(version))
        return;
    versions.insert(package, version);
}

// A file cut short lacks the last line; one that is not ours the first.
bool PackageVersions::load()
{
    versions.clear();
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly) || file.size() > LargestFile)
        return false;
    const QByteArray content = file.readAll();
    if (!content.startsWith(Magic) || !content.endsWith(End) || content.size() < Magic.size() + End.size())
        return false;
    QHash<QString, QString> loaded;
    const QByteArray body = content.mid(Magic.size(), content.size() - Magic.size() - End.size());
    const QList<QByteArray> lines = body.split('\n');
    // The last piece is the empty one after the final line end.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const int separator = line.indexOf('%');
        if (separator <= 0)
            return false;
        loaded.insert(QString::fromUtf8(line.left(separator)), QString::fromUtf8(line.mid(separator + 1)));
    }
    versions = std::move(loaded);
    return true;
}

bool PackageVersions::save() const
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QByteArray content = Magic;
    for (auto it = versions.constBegin(); it != versions.constEnd(); ++it)
        content += it.key().toUtf8() + '%' + it.value().toUtf8() + '\n';
    content += End;
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return file.commit();
}
