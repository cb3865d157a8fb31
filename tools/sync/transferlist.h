#pragma once

#include "packageentry.h"
#include "transferitem.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// The files an update fetches, as the window's update picks them: the missing and changed files
// of the chosen packages in index order, behind the plugin's three data files when the target
// lies in the plugin's folder. A file whose path leads out of the target (or into the partial
// folder) is listed with its refusal, so that it is reported and counted as failed.
namespace TransferList {

// `entries` are a check's file records (id = package row); `chosenRows` the package rows to update.
QVector<TransferItem> build(const QVector<PackageEntry> &entries, const QSet<int> &chosenRows,
                            const QString &targetFolder, const QString &serverUrl);

// The paths a clean-up plan needs: what the delete index names, and every file the index lists.
QStringList deletePaths(const QVector<PackageEntry> &deleteEntries);
QStringList indexFilePaths(const QVector<PackageEntry> &entries);

// The listed bytes of the items; the plugin data files have no listed size and count nothing.
qint64 listedBytes(const QVector<TransferItem> &items);
// The same, less the files that are refused before they start: what the disk must hold.
qint64 bytesToWrite(const QVector<TransferItem> &items);

} // namespace TransferList
