#pragma once

#include "filesystemkey.h"
#include "packageentry.h"
#include "transferitem.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// The files an update fetches, for the window and vireo-sync alike: the missing and changed files
// of the chosen packages in index order, behind the plugin's three data files when the target
// lies in the plugin's folder. A file that may not be placed (see PlacingRules::placeOf), or that
// the check refused, is listed with its refusal, so that it is reported and counted as failed; so
// is, on a target that ignores letter case, a file that an earlier index line names in another
// spelling: the two would be one file there, and fetching one would put the other out of date again.
namespace TransferList {

// `entries` are a check's file records (id = package number); `chosenPackages` the packages to
// update; `serverUrl` the base address, ending in "/", that every relative path is appended to;
// `nameCase` as the target's file system tells names apart. `signedFiles`, for a signed index,
// the SHA-256 its signature lists per file name: a plugin data file is then placed only with
// that SHA-256, and not fetched at all when the signature lists none for it.
QVector<TransferItem> build(const QVector<PackageEntry> &entries, const QSet<int> &chosenPackages,
                            const QString &targetFolder, const QString &serverUrl, NameCase nameCase,
                            const QHash<QString, QByteArray> &signedFiles = {});

// The partial-folder stems (see PartialFolder::stemOf) of every file of `entries` that an update
// would fetch, whichever packages it chose: what a run leaves staged for a later one.
QSet<QString> stemsToKeep(const QVector<PackageEntry> &entries);

// The relative paths the records name, in their order: what a clean-up plan is made from.
QStringList relativePaths(const QVector<PackageEntry> &entries);

// The listed bytes of the items; the plugin data files have no listed size and count nothing.
qint64 listedBytes(const QVector<TransferItem> &items);
// The same, less the files that are refused before they start: what the disk must hold.
qint64 bytesToWrite(const QVector<TransferItem> &items);

} // namespace TransferList
