#include "packageversions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

constexpr int FormatVersion = 1;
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
    return folder + QStringLiteral("/versions-") + QString::fromLatin1(name) + QStringLiteral(".json");
}

bool PackageVersions::load()
{
    versions.clear();
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly) || file.size() > LargestFile)
        return false;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.value(QStringLiteral("format")).toInt() != FormatVersion
        || root.value(QStringLiteral("target")).toString() != target)
        return false;
    const QJsonObject stored = root.value(QStringLiteral("versions")).toObject();
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        if (it.value().isString())
            versions.insert(it.key(), it.value().toString());
    return true;
}

bool PackageVersions::save() const
{
    if (!QDir().mkpath(folder))
        return false;
    QJsonObject stored;
    for (auto it = versions.constBegin(); it != versions.constEnd(); ++it)
        stored.insert(it.key(), it.value());
    const QJsonObject root{{QStringLiteral("format"), FormatVersion},
                           {QStringLiteral("target"), target},
                           {QStringLiteral("versions"), stored}};
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    return file.commit();
}
