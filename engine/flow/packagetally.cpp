/*
 * Keeps running counts per package, so progress can be told without walking the files. reset()
 * lays down the file positions and package entries that all later calls index into, so it comes
 * first. fileStarted() and fileFinished() then move a file into and out of the in-flight set and
 * update its package's counts. takeChanges() joins the packages in flight with those marked by an
 * ended file, and progressOf() turns counts into a state and bytes.
 */
#include "packagetally.h"

#include <algorithm>

void PackageTally::reset(const QVector<TransferItem> &items)
{
    filePackage.clear();
    fileBytes.clear();
    fileRefused.clear();
    byPackage.clear();
    order.clear();
    inFlight.clear();
    changed.clear();
    filePackage.reserve(items.size());
    fileBytes.reserve(items.size());
    for (const TransferItem &item : items) {
        const qint64 bytes = qMax<qint64>(0, item.listedSize);
        // Files of no package are entered here too, before the skip below, so that the three lists
        // stay aligned with the run's positions.
        filePackage.append(item.package);
        fileBytes.append(bytes);
        fileRefused.append(!item.refusal.isEmpty());
        if (item.package < 0)
            continue;
        auto it = byPackage.find(item.package);
        if (it == byPackage.end()) {
            it = byPackage.insert(item.package, Package());
            // The first file of a package fixes its place: files of packages 7, 3, 7 give the
            // order 7, 3.
            it->position = order.size();
            order.append(item.package);
        }
        ++it->files;
        it->listedBytes += bytes;
    }
}

int PackageTally::packageOfFile(int index) const
{
    // A position outside the run gives -1, like a file without a package, and callers ignore both.
    return index >= 0 && index < filePackage.size() ? filePackage.at(index) : -1;
}

void PackageTally::fileStarted(int index)
{
    const int package = packageOfFile(index);
    if (package < 0)
        return;
    byPackage[package].started = true;
    // No mark in `changed` is needed: takeChanges() adds the package of each file in flight by
    // itself.
    inFlight.insert(index);
}

void PackageTally::fileFinished(const TransferOutcome &outcome)
{
    const int package = packageOfFile(outcome.index);
    if (package < 0)
        return;
    inFlight.remove(outcome.index);
    Package &tally = byPackage[package];
    // A file refused before its start ends without having started; its package is under way all
    // the same.
    tally.started = true;
    ++tally.ended;
    // Done bytes count a file given up whole, as the whole-run figures do.
    tally.endedBytes += fileBytes.at(outcome.index);
    if (outcome.result == TransferOutcome::Result::Placed)
        ++tally.placed;
    else if (outcome.result == TransferOutcome::Result::Kept)
        ++tally.kept;
    if (outcome.result == TransferOutcome::Result::Failed) {
        ++tally.failed;
        // A refused file counts as failed but not as a failed fetch, since nothing was asked of a
        // server for it.
        if (!fileRefused.at(outcome.index))
            ++tally.failedFetches;
    }
    tally.removed += outcome.removedFiles;
    changed.insert(package);
}

void PackageTally::countRemoved(int package, int files)
{
    const auto it = byPackage.find(package);
    // `changed` is left alone, as PackageProgress carries no count of removed files.
    if (it != byPackage.end())
        it->removed += files;
}

PackageProgress PackageTally::progressOf(int package, qint64 bytesInFlight) const
{
    // An unknown package yields a default entry, hence Waiting with zero bytes.
    const Package tally = byPackage.value(package);
    PackageProgress progress;
    progress.package = package;
    progress.bytesTotal = tally.listedBytes;
    progress.bytesDone = qMin(tally.listedBytes, tally.endedBytes + bytesInFlight);
    // Of three files, two placed and one failed add up to three: Failed. Two placed and one
    // cancelled make only two: Updating.
    if (!tally.started)
        progress.state = PackageProgress::State::Waiting;
    else if (tally.placed == tally.files)
        progress.state = PackageProgress::State::UpToDate;
    // Cancelled files end neither placed nor failed: such a package stays under way. Kept
    // files ended with a package that failed.
    else if (tally.placed + tally.failed + tally.kept == tally.files)
        progress.state = PackageProgress::State::Failed;
    else
        progress.state = PackageProgress::State::Updating;
    return progress;
}

QVector<PackageProgress> PackageTally::all() const
{
    QVector<PackageProgress> packages;
    packages.reserve(order.size());
    for (const int package : order)
        packages.append(progressOf(package, 0));
    return packages;
}

QVector<PackageProgress> PackageTally::takeChanges(const std::function<qint64(int)> &fileBytesDone)
{
    // At most as many files as there are lanes are in flight.
    QHash<int, qint64> bytesInFlight;
    for (const int index : qAsConst(inFlight)) {
        const int package = filePackage.at(index);
        // Held between zero and the listed size: a file listed at 100 that reports 130 counts as
        // 100, just what it will add once ended.
        bytesInFlight[package] += qBound(qint64(0), fileBytesDone(index), fileBytes.at(index));
        changed.insert(package);
    }
    // In the run's order, as the files go.
    QVector<int> moved(changed.cbegin(), changed.cend());
    // A set has no order of its own; positions are unique, so the result is the same at every
    // call.
    std::sort(moved.begin(), moved.end(), [this](int one, int other) {
        return byPackage.value(one).position < byPackage.value(other).position;
    });
    // Only ended files leave a mark here, so each is reported once, while a package in flight
    // comes back at every call.
    changed.clear();
    QVector<PackageProgress> changes;
    changes.reserve(moved.size());
    for (const int package : qAsConst(moved))
        changes.append(progressOf(package, bytesInFlight.value(package)));
    return changes;
}

bool PackageTally::allPlaced(int package) const
{
    const auto it = byPackage.constFind(package);
    // The lookup is needed: a default entry has zero placed of zero files and would pass for
    // complete.
    return it != byPackage.constEnd() && it->placed == it->files;
}

int PackageTally::placedFiles(int package) const
{
    return byPackage.value(package).placed;
}

int PackageTally::removedFiles(int package) const
{
    return byPackage.value(package).removed;
}

int PackageTally::failedFiles(int package) const
{
    return byPackage.value(package).failed;
}

int PackageTally::files(int package) const
{
    return byPackage.value(package).files;
}

int PackageTally::failedFetches(int package) const
{
    return byPackage.value(package).failedFetches;
}
