/*
 * Publishes files and indexes in a temporary folder and describes their downloads; the server's
 * root lies one level above the published folder, which gives request paths the /package/ prefix
 * that fileRequests() removes.
 */
#include "packageserver.h"

using namespace CollectionFixture;

PackageServer::PackageServer(QObject *parent) : HttpTestServer(parent)
{
    setRoot(folder.path());
}

bool PackageServer::writeIndex(const QByteArray &index, const QByteArray &deleteIndex)
{
    return writeIndexFiles(published(), index, deleteIndex);
}

bool PackageServer::publishIndex(const QList<Package> &packages, const QByteArray &deleteIndex)
{
    return writeIndex(publish(published(), packages), deleteIndex);
}

TransferItem PackageServer::publishedItem(const QString &relative, const QByteArray &content,
                                          const QString &targetFolder)
{
    writeFile(published() + "/" + relative, content);
    TransferItem item;
    item.relativePath = relative;
    item.url = QUrl(base() + relative);
    item.targetPath = targetFolder + "/" + relative;
    // Size and checksum come from the given bytes, not from reading the file back.
    item.listedSize = content.size();
    item.listedMd5 = md5Of(content);
    return item;
}

QStringList PackageServer::fileRequests() const
{
    QStringList paths;
    // /package/Package A/a.obj becomes Package A/a.obj. The prefix is cut by length alone, so the
    // requests must lie below base().
    for (const QString &path : requestedPaths())
        if (!path.endsWith(".idx") && !path.endsWith("/" + InfoName))
            paths << path.mid(QStringLiteral("/package/").size());
    return paths;
}
