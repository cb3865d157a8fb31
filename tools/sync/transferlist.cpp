/*
 * Turns the file records of a check into the list of transfers, and adds up what that list weighs.
 * build() passes each record that is both chosen and in need of fetching to packageFile(), which
 * works out its URL, its target path and, where needed, its refusal. The two byte sums then read
 * the finished items: they differ only in whether refused ones count. Nothing here keeps state or
 * touches the network.
 */
#include "transferlist.h"

#include "indexline.h"
#include "packagecode.h"
#include "partialfolder.h"
#include "pathguard.h"

#include <QCoreApplication>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// In the order they are fetched, ahead of every package file.
const QStringList PluginDataFiles{QStringLiteral("related.txt"), QStringLiteral("Doc8643.txt"),
                                  QStringLiteral("mtl.dat")};

// The plugin's data files are refreshed only where the target is the plugin's own CSL folder.
bool inPluginFolder(const QString &targetFolder)
{
    // Case-sensitive, and matches anywhere in the path, so folders further down count too.
    return targetFolder.contains(QLatin1String("X-IvAp Resources"));
}

QUrl urlOf(const QString &serverUrl, const QString &relativePath)
{
    return QUrl(serverUrl + relativePath, QUrl::TolerantMode);
}

// cleanPath() drops a trailing slash before path() takes the parent: "/x/X-IvAp Resources/CSL/"
// gives "/x/X-IvAp Resources". With the slash left on, path() would return the CSL folder itself.
TransferItem pluginDataFile(const QString &name, const QString &targetFolder, const QString &serverUrl)
{
    TransferItem item;
    item.relativePath = name;
    item.url = urlOf(serverUrl, name);
    // They belong to the plugin, whose folder holds the collection folder.
    const QString pluginFolder = QFileInfo(QDir::cleanPath(targetFolder)).path();
    item.targetPath = PathGuard::containedPath(pluginFolder, name);
    item.pluginDataFile = true;
    return item;
}

TransferItem packageFile(const PackageEntry &entry, const QString &targetFolder, const QString &serverUrl)
{
    TransferItem item;
    // Fields 1, 2 and 3 hold path, size and checksum; at() requires them to be present, so a
    // record needs at least four fields.
    item.relativePath = entry.fields.at(1);
    item.url = urlOf(serverUrl, item.relativePath);
    item.listedSize = IndexLine::sizeOf(entry.fields.at(2));
    item.listedMd5 = entry.fields.at(3);
    item.targetPath = PathGuard::containedPath(targetFolder, item.relativePath);
    // The partial folder is the update's own: nothing from the index is placed in it.
    if (item.targetPath.isEmpty() || PartialFolder::contains(item.relativePath)) {
        // An empty path means the file would land outside the target. The plain join only gives
        // the message a path to name; the refusal is what marks the item.
        if (item.targetPath.isEmpty())
            item.targetPath = targetFolder + QLatin1Char('/') + item.relativePath;
        item.refusal = QStringList{
            QCoreApplication::translate("UpdateStep", "Error: Cannot write file: <%1>; Reason: %2")
                .arg(item.targetPath, QCoreApplication::translate(
                                          "UpdateStep", "The path lies outside the target folder."))};
    }
    return item;
}

bool toBeFetched(const PackageEntry &entry)
{
    // Files in any other state are left alone, even in a chosen package.
    return entry.state == PackageCode::OutOfDate || entry.state == PackageCode::Missing;
}

} // namespace

QVector<TransferItem> TransferList::build(const QVector<PackageEntry> &entries,
                                          const QSet<int> &chosenRows, const QString &targetFolder,
                                          const QString &serverUrl)
{
    QVector<TransferItem> items;
    // These do not depend on chosenRows, so in the plugin folder the list is not empty even when
    // no package is chosen.
    if (inPluginFolder(targetFolder))
        for (const QString &name : PluginDataFiles)
            items.append(pluginDataFile(name, targetFolder, serverUrl));
    for (const PackageEntry &entry : entries)
        if (chosenRows.contains(entry.id) && toBeFetched(entry))
            items.append(packageFile(entry, targetFolder, serverUrl));
    return items;
}

QStringList TransferList::deletePaths(const QVector<PackageEntry> &deleteEntries)
{
    QStringList paths;
    for (const PackageEntry &entry : deleteEntries)
        paths.append(entry.fields.at(1));
    return paths;
}

QStringList TransferList::indexFilePaths(const QVector<PackageEntry> &entries)
{
    QStringList paths;
    // Takes every record whatever its state or package, unlike build(), so files that are not
    // being updated are listed too.
    for (const PackageEntry &entry : entries)
        paths.append(entry.fields.at(1));
    return paths;
}

qint64 TransferList::listedBytes(const QVector<TransferItem> &items)
{
    qint64 bytes = 0;
    // A negative size counts as zero instead of lowering the sum: 500, -1 and 200 give 700.
    for (const TransferItem &item : items)
        bytes += qMax<qint64>(0, item.listedSize);
    return bytes;
}

qint64 TransferList::bytesToWrite(const QVector<TransferItem> &items)
{
    qint64 bytes = 0;
    // With the same three sizes and the file of 200 refused, the result is 500.
    for (const TransferItem &item : items)
        if (item.refusal.isEmpty())
            bytes += qMax<qint64>(0, item.listedSize);
    return bytes;
}
