/*
 * Prepares the folders of an nginx test, publishes packages and works out which of the published
 * files an update should install.
 */
#include "nginxsite.h"

#include <QDir>
#include <QFile>

using namespace CollectionFixture;

bool NginxSite::make()
{
    // QTemporaryDir gives access to its owner alone, so these bits are added to the existing ones.
    const QFile::Permissions enterable = QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup;
    return workspace.isValid() && QFile::setPermissions(path(), QFile::permissions(path()) | enterable)
           && QDir().mkpath(served());
}

bool NginxSite::emptyTarget() const
{
    return QDir(target()).removeRecursively() && QDir().mkpath(target());
}

bool NginxSite::publish(const QString &folder, const QList<Package> &packages)
{
    return writeIndexFiles(folder, CollectionFixture::publish(folder, packages));
}

QMap<QString, QByteArray> NginxSite::publishedFiles() const
{
    QMap<QString, QByteArray> files = snapshot(served());
    files.remove(IndexName);
    files.remove(DeleteIndexName);
    for (auto it = files.begin(); it != files.end();) {
        // One slash means a file directly inside a package folder; a file of the same name deeper
        // down is kept.
        if (it.key().endsWith('/' + InfoName) && it.key().count('/') == 1)
            it = files.erase(it);
        else
            ++it;
    }
    return files;
}
