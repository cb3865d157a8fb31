#include "updateflow.h"

#include "freespace.h"
#include "megabytes.h"
#include "packagecode.h"
#include "packageswitch.h"
#include "packageversions.h"
#include "partialfolder.h"
#include "targetlock.h"
#include "transferlist.h"
#include "transferrun.h"
#include "volumetraits.h"

#include <QCoreApplication>

namespace {

// The transfer figures are counters to be read; this is how often they are sent.
constexpr int ProgressIntervalMs = 100;

QString updateStepText(const char *text)
{
    return QCoreApplication::translate("UpdateStep", text);
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

// The first segment of an index path: the folder a package's files lie in.
QString folderOf(const QString &relativePath, NameCase nameCase)
{
    const QString clean = CleanupPlan::normalised(relativePath);
    return comparedForm(clean.left(clean.indexOf(QLatin1Char('/'))), nameCase);
}

// Package by folder, for every folder that exactly one package's files begin with. A file
// line directly in the target (no folder) names no package folder.
QHash<QString, int> packagesByFolder(const QVector<PackageEntry> &entries, NameCase nameCase)
{
    QHash<QString, int> owners;
    for (const PackageEntry &entry : entries) {
        const QString path = CleanupPlan::normalised(entry.fields.value(1));
        if (!path.contains(QLatin1Char('/')))
            continue;
        const QString folder = folderOf(path, nameCase);
        const auto it = owners.constFind(folder);
        if (it == owners.constEnd())
            owners.insert(folder, entry.id);
        else if (it.value() != entry.id)
            owners.insert(folder, -1);
    }
    return owners;
}

// For each delete-index path, the package it belongs to, or -1.
QVector<int> packagesOf(const QStringList &deletePaths, const QVector<PackageEntry> &entries, NameCase nameCase)
{
    const QHash<QString, int> owners = packagesByFolder(entries, nameCase);
    QVector<int> packages;
    packages.reserve(deletePaths.size());
    for (const QString &path : deletePaths)
        packages.append(owners.value(folderOf(path, nameCase), -1));
    return packages;
}

// What each package of the run switches with: its name, as the index names it (by the index
// run's package lines, else by its folder), and its delete-index paths.
PackageStaging::Packages packagesOfRun(const QVector<TransferItem> &items, const CleanupPlan &plan,
                                       const QVector<int> &deleteOwners, const QVector<CheckedPackage> &packageLines,
                                       NameCase nameCase)
{
    PackageStaging::Packages packages;
    for (const TransferItem &item : items) {
        if (item.pluginDataFile || packages.names.contains(item.package))
            continue;
        const QString listed = item.package >= 0 && item.package < packageLines.size()
                                   ? packageLines.at(item.package).fields.value(1)
                                   : QString();
        packages.names.insert(item.package, listed.isEmpty() ? folderOf(item.relativePath, nameCase) : listed);
    }
    const QStringList deletePaths = plan.deletePaths();
    for (int i = 0; i < deletePaths.size(); ++i)
        if (packages.names.contains(deleteOwners.value(i, -1)))
            packages.deletePaths[deleteOwners.at(i)].append(deletePaths.at(i));
    return packages;
}

} // namespace

UpdateFlow::UpdateFlow(QObject *parent) : QObject(parent)
{
    progressTimer.setInterval(ProgressIntervalMs);
    connect(&progressTimer, &QTimer::timeout, this, &UpdateFlow::tick);
    qRegisterMetaType<QVector<PackageProgress>>();
}

UpdateFlow::~UpdateFlow()
{
    joinPreparation();
    delete transfers;
}

std::shared_ptr<TargetLock> UpdateFlow::lockTarget(const QString &targetFolder, QString *problem)
{
    auto lock = std::make_shared<TargetLock>(targetFolder);
    switch (lock->tryLock()) {
    case TargetLock::State::Held:
        return lock;
    case TargetLock::State::HeldByAnother:
        *problem = updateStepText(QT_TRANSLATE_NOOP("UpdateStep", "Another update of %1 is running.")).arg(targetFolder);
        break;
    case TargetLock::State::Unavailable:
        *problem = updateStepText(QT_TRANSLATE_NOOP("UpdateStep", "Error: Cannot lock the target folder %1: %2")).arg(targetFolder, lock->problem());
        break;
    }
    return nullptr;
}

void UpdateFlow::start(const Request &runRequest)
{
    releaseTransfers();
    request = runRequest;
    outcome = Outcome();
    filesDone = 0;
    lastFigures = Figures();
    bytesByServer.clear();
    items.clear();
    deletePackages.clear();
    packages = PackageStaging::Packages();
    tally.reset(items);
    packageChanges.clear();
    cancelled = false;
    running = true;
    ++runNumber;
    QString lockProblem;
    if (!request.targetLock)
        request.targetLock = lockTarget(request.targetFolder, &lockProblem);
    if (!request.targetLock) {
        // Sent from the event loop, as everything else the flow says.
        QMetaObject::invokeMethod(this, [this, lockProblem, run = runNumber] {
            if (run != runNumber)
                return;
            emit problem({lockProblem});
            end(Outcome::End::NotStarted);
        }, Qt::QueuedConnection);
        return;
    }
    prepare();
}

void UpdateFlow::prepare()
{
    joinPreparation();
    preparation = std::thread([this, run = runNumber, entries = request.entries, chosen = request.packages,
                               folder = request.targetFolder, server = request.servers.value(0),
                               deletes = request.deleteEntries, signedFiles = request.signedFiles,
                               versionsFolder = request.versionsFolder, packageLines = request.packageLines] {
        const NameCase nameCase = VolumeTraits::nameCaseOf(folder);
        Preparation made;
        // Under the run's hold on the target, before anything is fetched: a package an earlier
        // run was cut short in is finished first, as its journal says.
        made.finishedSwitches = PackageSwitch::rollForwardLine(PackageSwitch::rollForward(folder, nameCase));
        made.plan = CleanupPlan(folder, TransferList::relativePaths(deletes), TransferList::relativePaths(entries), nameCase);
        made.items = TransferList::build(entries, chosen, folder, server, nameCase, signedFiles);
        made.deletePackages = packagesOf(made.plan.deletePaths(), entries, nameCase);
        made.packages = packagesOfRun(made.items, made.plan, made.deletePackages, packageLines, nameCase);
        made.packages.keep = TransferList::stemsToKeep(entries);
        made.versions = PackageVersions(folder, versionsFolder);
        if (!packageLines.isEmpty())
            made.versions.load();
        // Dropped unseen if the flow goes first; its destructor waits for this thread.
        QMetaObject::invokeMethod(this, [this, run, made] { prepared(run, made); }, Qt::QueuedConnection);
    });
}

void UpdateFlow::joinPreparation()
{
    if (preparation.joinable())
        preparation.join();
}

void UpdateFlow::prepared(int run, const Preparation &made)
{
    joinPreparation();
    if (run != runNumber || !running)
        return;
    if (!made.finishedSwitches.isEmpty())
        emit switchesFinished(made.finishedSwitches);
    if (cancelled) {
        end(Outcome::End::Cancelled);
        return;
    }
    plan = made.plan;
    items = made.items;
    deletePackages = made.deletePackages;
    versions = made.versions;
    packages = made.packages;
    if (!enoughFreeSpace()) {
        end(Outcome::End::NotStarted);
        return;
    }
    tally.reset(items);
    emit transfersStarted(items.size(), TransferList::listedBytes(items));
    if (!tally.packages().isEmpty())
        emit packagesProgressed(tally.all());
    if (items.isEmpty()) {
        end(Outcome::End::Done);
        return;
    }
    startTransfers();
}

bool UpdateFlow::enoughFreeSpace()
{
    const qint64 needed = TransferList::bytesToWrite(items);
    const qint64 available = FreeSpace::available(request.targetFolder);
    if (available < 0 || needed <= available)
        return true;
    emit problem({updateStepText(QT_TRANSLATE_NOOP("UpdateStep", "Error: Not enough free space in %1: %2 MB needed, %3 MB free."))
                      .arg(request.targetFolder, megabytes(needed), megabytes(available))});
    return false;
}

void UpdateFlow::startTransfers()
{
    TransferRun::Options options;
    options.targetFolder = request.targetFolder;
    options.servers = request.servers;
    options.parallel = request.parallel;
    options.bytesPerSecond = request.bytesPerSecond;
    options.cleanup = plan;
    options.packages = packages;
    options.targetLock = request.targetLock;
    // A child, so that one still winding down after a cancel is joined when the flow goes.
    transfers = new TransferRun(this);
    connect(transfers, &TransferRun::fileStarted, this, [this](int index) {
        tally.fileStarted(index);
        emit fileStarted(index);
    });
    connect(transfers, &TransferRun::fileFinished, this, &UpdateFlow::countFinishedFile);
    connect(transfers, &TransferRun::finished, this, &UpdateFlow::transfersFinished);
    connect(transfers, &TransferRun::serverNotice, this, &UpdateFlow::serverNotice);
    transfers->start(options, items);
    progressTimer.start();
}

void UpdateFlow::countFinishedFile(const TransferOutcome &fileOutcome)
{
    ++filesDone;
    outcome.removedFiles += fileOutcome.removedFiles;
    if (fileOutcome.result == TransferOutcome::Result::Placed)
        ++outcome.placedFiles;
    else if (fileOutcome.result == TransferOutcome::Result::Failed || fileOutcome.result == TransferOutcome::Result::Kept)
        ++outcome.failedFiles;
    tally.fileFinished(fileOutcome);
    emit fileFinished(fileOutcome);
}

void UpdateFlow::tick()
{
    reportPackages();
    emit progress(figures());
}

void UpdateFlow::reportPackages()
{
    const QVector<PackageProgress> moved = tally.takeChanges([this](int index) {
        return transfers ? transfers->fileBytesDone(index) : 0;
    });
    if (!moved.isEmpty())
        emit packagesProgressed(moved);
}

void UpdateFlow::transfersFinished(bool wasCancelled)
{
    progressTimer.stop();
    end(wasCancelled || cancelled ? Outcome::End::Cancelled : Outcome::End::Done);
}

void UpdateFlow::cancel()
{
    if (!running)
        return;
    cancelled = true;
    if (transfers)
        transfers->cancel();
}

void UpdateFlow::setRateLimit(qint64 bytesPerSecond)
{
    request.bytesPerSecond = bytesPerSecond;
    if (transfers)
        transfers->setRateLimit(bytesPerSecond);
}

UpdateFlow::Figures UpdateFlow::figures() const
{
    if (!transfers)
        return lastFigures;
    Figures now;
    now.bytesDone = transfers->bytesDone();
    now.bytesTotal = transfers->bytesTotal();
    now.bytesReceived = transfers->bytesReceived();
    now.filesDone = filesDone;
    now.filesTotal = items.size();
    return now;
}

void UpdateFlow::end(Outcome::End how)
{
    running = false;
    outcome.end = how;
    lastFigures = figures();
    lastFigures.filesDone = filesDone;
    lastFigures.filesTotal = items.size();
    reportPackages();
    if (transfers) {
        bytesByServer = transfers->bytesByServer();
        // Its threads are done: finished() has come.
        transfers->disconnect(this);
        transfers->deleteLater();
        transfers = nullptr;
    }
    if (how == Outcome::End::Done) {
        // What arrived is worth keeping only where a later run will fetch the same file.
        PartialFolder::prune(request.targetFolder, packages.keep);
        outcome.removedFiles += applyCleanup();
    }
    rememberVersions();
    // The run winding down keeps its own hold on the target until its threads are done.
    request.targetLock.reset();
    emit finished(outcome);
}

// Each removed file is told to the package its delete-index path belongs to. The paths of the
// run's packages went with their switches, or stay until the package does switch.
int UpdateFlow::applyCleanup()
{
    return plan.apply([this](int path, int removed) { tally.countRemoved(deletePackages.value(path, -1), removed); },
                      [this](int path) { return packages.names.contains(deletePackages.value(path, -1)); });
}

// The versions are read and written while the run holds the target, so that two runs on one
// folder never mix their records; they were read while the list was made, and writing a few
// thousand lines takes a few milliseconds.
void UpdateFlow::rememberVersions()
{
    packageChanges.clear();
    if (request.packageLines.isEmpty() || tally.packages().isEmpty())
        return;
    for (const int package : tally.packages()) {
        if (package >= request.packageLines.size() || !tally.allPlaced(package))
            continue;
        const CheckedPackage &line = request.packageLines.at(package);
        PackageChange change;
        change.name = line.fields.value(1);
        change.wasInstalled = line.code != PackageCode::Missing;
        change.from = versions.version(change.name);
        change.to = PackageVersions::versionOf(line.fields);
        change.filesChanged = tally.placedFiles(package);
        change.removed = tally.removedFiles(package);
        packageChanges.append(change);
        versions.remember(change.name, change.to);
    }
    if (!packageChanges.isEmpty())
        versions.save();
}

QString UpdateFlow::changeLine(const PackageChange &change)
{
    QString from = change.from;
    if (!change.wasInstalled)
        from = updateStepText(QT_TRANSLATE_NOOP("UpdateStep", "not installed"));
    else if (from.isEmpty())
        from = updateStepText(QT_TRANSLATE_NOOP("UpdateStep", "unknown version"));
    return updateStepText(QT_TRANSLATE_NOOP("UpdateStep", "%1: %2 → %3, %4 files changed, %5 removed"))
        .arg(change.name, from, change.to)
        .arg(change.filesChanged)
        .arg(change.removed);
}

QStringList UpdateFlow::changeLines() const
{
    QStringList lines;
    lines.reserve(packageChanges.size());
    for (const PackageChange &change : packageChanges)
        lines.append(changeLine(change));
    return lines;
}

QStringList UpdateFlow::serverLines() const
{
    QStringList lines;
    for (int server = 0; server < bytesByServer.size() && server < request.servers.size(); ++server)
        if (bytesByServer.at(server) > 0)
            lines.append(updateStepText(QT_TRANSLATE_NOOP("UpdateStep", "%1 MB from %2"))
                             .arg(megabyteFigure(bytesByServer.at(server)), request.servers.at(server)));
    return lines.size() > 1 ? lines : QStringList();
}

QString UpdateFlow::serverOf(const TransferOutcome &fileOutcome) const
{
    return request.servers.size() > 1 ? fileOutcome.server : QString();
}

QStringList UpdateFlow::notUpdatedLines() const
{
    QStringList lines;
    for (const int package : tally.packages()) {
        // A file refused before its start holds no package back: it switched without it.
        const int failed = tally.failedFiles(package);
        if (tally.failedFetches(package) > 0)
            lines.append(updateStepText(QT_TRANSLATE_NOOP("UpdateStep", "%1 was not updated: %2 of %3 files failed"))
                             .arg(packages.names.value(package))
                             .arg(failed)
                             .arg(tally.files(package)));
    }
    return lines;
}

void UpdateFlow::releaseTransfers()
{
    progressTimer.stop();
    if (!transfers)
        return;
    // A cancelled run may still be winding down; it goes once its threads are done.
    transfers->disconnect(this);
    TransferRun *old = transfers;
    transfers = nullptr;
    connect(old, &TransferRun::finished, old, &QObject::deleteLater);
    old->cancel();
}
