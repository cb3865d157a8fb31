#pragma once

#include "packageprogress.h"
#include "transferitem.h"
#include "transferoutcome.h"

#include <QHash>
#include <QSet>
#include <QVector>

#include <functional>

// What an update run has done to each of its packages: files started, placed and failed, bytes
// done and files removed. Over thousands of packages only what changed is handed on, so that a
// window shows the progress of every package without walking them all a few times a second.
// The plugin data files belong to no package and are left out.
class PackageTally
{
public:
    // Starts afresh with the files of a run, by their positions in the run's list.
    void reset(const QVector<TransferItem> &items);
    void fileStarted(int index);
    void fileFinished(const TransferOutcome &outcome);
    // Files of the package removed by the delete index; a package outside the run is ignored.
    void countRemoved(int package, int files);

    // Every package of the run, in the order of their first files.
    QVector<int> packages() const { return order; }
    QVector<PackageProgress> all() const;
    // The packages whose progress may have changed since the last call, in the run's order:
    // those with a file in flight (whose bytes `fileBytesDone` gives by the file's position) or
    // one just ended.
    QVector<PackageProgress> takeChanges(const std::function<qint64(int)> &fileBytesDone);

    bool allPlaced(int package) const;
    int placedFiles(int package) const;
    int failedFiles(int package) const;
    // Of them, those that were fetched and failed, not refused before their start.
    int failedFetches(int package) const;
    // The package's files in the run.
    int files(int package) const;
    int removedFiles(int package) const;

private:
    struct Package
    {
        qint64 listedBytes = 0;
        qint64 endedBytes = 0; // of files that have ended
        int files = 0;
        int ended = 0;
        int placed = 0;
        int failed = 0;
        int kept = 0; // arrived, but their package did not switch
        int failedFetches = 0;
        int removed = 0;
        bool started = false;
        int position = 0; // in `order`
    };

    PackageProgress progressOf(int package, qint64 bytesInFlight) const;
    int packageOfFile(int index) const;

    QVector<int> filePackage;     // by file position; -1 for none
    QVector<qint64> fileBytes;    // listed, never negative
    QVector<bool> fileRefused;
    QHash<int, Package> byPackage;
    QVector<int> order;
    QSet<int> inFlight; // file positions
    QSet<int> changed;  // packages with a file that ended since the last takeChanges()
};
