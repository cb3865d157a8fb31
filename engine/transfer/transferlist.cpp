/*
 * Turns the records of an index check into the list of files to download, and works out the totals
 * and staged names that go with it. build() passes each wanted record through itemFor(), which
 * sets the address and has placeIn() set the target path, and then through refuseTwin(). A refusal
 * never removes an item; it is written into the item, and the first one found stays. The records
 * are read by position: field 1 is the path, 2 the size and 3 the MD5.
 */
#include "transferlist.h"

#include "cleanupplan.h"
#include "indexline.h"
#include "packagecode.h"
#include "partialfolder.h"
#include "pathguard.h"
#include "placingrules.h"
#include "placingtask.h"
#include "settingskeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace {

// The plugin's data files are refreshed only where the target is the plugin's own CSL folder,
// which a file system that ignores letter case finds under any spelling of its name.
bool inPluginFolder(const QString &targetFolder, NameCase nameCase)
{
    const QString pluginFolder = QStringLiteral("X-IvAp Resources");
    return comparedForm(targetFolder, nameCase).contains(comparedForm(pluginFolder, nameCase));
}

// build() and stemsToKeep() share this test, so that what is kept staged matches what a later
// update would fetch.
bool toBeFetched(const PackageEntry &entry)
{
    return entry.state == PackageCode::OutOfDate || entry.state == PackageCode::Missing;
}

// The plugin's data files belong to the plugin, whose folder holds the collection folder.
QString folderOf(const TransferItem &item, const QString &targetFolder)
{
    // cleanPath() takes off a trailing slash, without which path() would return the folder itself:
    // "/p/Res/CSL/" has to give "/p/Res".
    return item.pluginDataFile ? QFileInfo(QDir::cleanPath(targetFolder)).path() : targetFolder;
}

// Fills in the target path; a path that may not be written gets the refusal as well, with the
// path as it would have been. What the check refused stays refused, whatever the folders are now.
void placeIn(TransferItem &item, const QString &targetFolder, const QString &checkRefusal,
             PathGuard::FolderKinds &seen)
{
    const PlacingRules::FilePlace place =
        PlacingRules::placeOf(folderOf(item, targetFolder), item.relativePath, &seen);
    // Set before the refusal, whose line names this path. When placeOf() gives no path, the plain
    // joined one stands in.
    item.targetPath = place.path.isEmpty() ? targetFolder + QLatin1Char('/') + item.relativePath : place.path;
    // What placeOf() finds now goes before what the check found earlier.
    const QString refusal = place.refusal.isEmpty() ? checkRefusal : place.refusal;
    if (!refusal.isEmpty())
        item.refusal = QStringList{PlacingTask::writeErrorLine(item.targetPath, refusal)};
}

// For every index path, the spelling of the first line that names the same file on this target.
QHash<QString, QString> firstSpellings(const QVector<PackageEntry> &entries, NameCase nameCase)
{
    QHash<QString, QString> first;
    // The empty result tells refuseTwin() that there is nothing to compare.
    if (nameCase == NameCase::Sensitive)
        return first;
    for (const PackageEntry &entry : entries) {
        const QString clean = CleanupPlan::normalised(entry.fields.value(1));
        const QString key = comparedForm(clean, nameCase);
        // For "A/b.obj" followed by "a/B.obj" on a target that ignores case, both share one key
        // and "A/b.obj" is kept.
        if (!clean.isEmpty() && !first.contains(key))
            first.insert(key, clean);
    }
    return first;
}

void refuseTwin(TransferItem &item, const QHash<QString, QString> &first, NameCase nameCase)
{
    if (!item.refusal.isEmpty() || first.isEmpty())
        return;
    const QString clean = CleanupPlan::normalised(item.relativePath);
    // A path not in the table falls back to itself and passes. So does a line that repeats the
    // first spelling exactly, as only a different spelling is refused.
    const QString earlier = first.value(comparedForm(clean, nameCase), clean);
    if (earlier == clean)
        return;
    item.refusal = QStringList{PlacingTask::writeErrorLine(
        item.targetPath, QCoreApplication::translate("UpdateStep", "On this file system the path names the same "
                                                                   "file as <%1>, which the index lists first.")
                             .arg(earlier))};
}

TransferItem itemFor(const QString &relativePath, bool pluginDataFile, const QString &targetFolder,
                     const QString &serverUrl, const QString &checkRefusal, PathGuard::FolderKinds &seen)
{
    TransferItem item;
    item.relativePath = relativePath;
    // Tolerant parsing encodes characters such as spaces, which file names in an index may hold.
    item.url = QUrl(serverUrl + relativePath, QUrl::TolerantMode);
    item.pluginDataFile = pluginDataFile;
    placeIn(item, targetFolder, checkRefusal, seen);
    return item;
}

TransferItem pluginDataItem(const QString &name, const QString &targetFolder, const QString &serverUrl,
                            const QHash<QString, QByteArray> &signedFiles, PathGuard::FolderKinds &seen)
{
    TransferItem item = itemFor(name, true, targetFolder, serverUrl, QString(), seen);
    // No signed files means an unsigned index, so the item goes on without a SHA-256 to meet.
    if (signedFiles.isEmpty())
        return item;
    item.listedSha256 = signedFiles.value(name);
    // A name the signature lacks gives an empty value here. An earlier refusal is left as it is.
    if (item.listedSha256.isEmpty() && item.refusal.isEmpty())
        item.refusal = QStringList{QCoreApplication::translate(
            "UpdateStep", "Error: The signature of the index lists no file <%1>; it is not placed.")
                                       .arg(item.targetPath)};
    return item;
}

} // namespace

QVector<TransferItem> TransferList::build(const QVector<PackageEntry> &entries,
                                          const QSet<int> &chosenPackages, const QString &targetFolder,
                                          const QString &serverUrl, NameCase nameCase,
                                          const QHash<QString, QByteArray> &signedFiles)
{
    QVector<TransferItem> items;
    // Made anew for each build, so what was learnt about the folders does not outlast the call.
    PathGuard::FolderKinds seen;
    if (inPluginFolder(targetFolder, nameCase))
        for (const char *name : SettingsKeys::PluginDataFileNames)
            items.append(pluginDataItem(QString::fromLatin1(name), targetFolder, serverUrl, signedFiles, seen));
    // Taken from all entries, not just the chosen ones: a file is refused even when its earlier
    // twin belongs to a package that is not being updated.
    const QHash<QString, QString> first = firstSpellings(entries, nameCase);
    for (const PackageEntry &entry : entries) {
        if (!chosenPackages.contains(entry.id) || !toBeFetched(entry))
            continue;
        TransferItem item =
            itemFor(entry.fields.value(1), false, targetFolder, serverUrl, entry.refusal, seen);
        item.listedSize = IndexLine::sizeOf(entry.fields.value(2));
        item.listedMd5 = entry.fields.value(3);
        item.package = entry.id;
        // Comes after itemFor(), because it needs the target path for its line and must see a
        // refusal already given.
        refuseTwin(item, first, nameCase);
        items.append(item);
    }
    return items;
}

QSet<QString> TransferList::stemsToKeep(const QVector<PackageEntry> &entries)
{
    QSet<QString> stems;
    for (const PackageEntry &entry : entries) {
        if (!toBeFetched(entry) || !entry.refusal.isEmpty())
            continue;
        // Only path, size and MD5 are filled in. If stemOf() came to read another field, it would
        // have to be set here too, or the stems would no longer match those of the items from
        // build().
        TransferItem item;
        item.relativePath = entry.fields.value(1);
        item.listedSize = IndexLine::sizeOf(entry.fields.value(2));
        item.listedMd5 = entry.fields.value(3);
        stems.insert(PartialFolder::stemOf(item));
    }
    return stems;
}

// Nothing is filtered: records that are up to date, refused or repeated are named as well.
QStringList TransferList::relativePaths(const QVector<PackageEntry> &entries)
{
    QStringList paths;
    paths.reserve(entries.size());
    for (const PackageEntry &entry : entries)
        paths.append(entry.fields.value(1));
    return paths;
}

// A negative size counts as zero and cannot lower the sum: 500, -1 and 200 give 700.
qint64 TransferList::listedBytes(const QVector<TransferItem> &items)
{
    qint64 bytes = 0;
    for (const TransferItem &item : items)
        bytes += qMax<qint64>(0, item.listedSize);
    return bytes;
}

// In the same example, with the file of 200 bytes refused, the result is 500.
qint64 TransferList::bytesToWrite(const QVector<TransferItem> &items)
{
    qint64 bytes = 0;
    for (const TransferItem &item : items)
        if (item.refusal.isEmpty())
            bytes += qMax<qint64>(0, item.listedSize);
    return bytes;
}
