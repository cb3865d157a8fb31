/*
 * Carries one run from the index to its exit code, inside an event loop of its own. run() starts
 * the index flow; from then on signals bring control back here, and indexFinished() branches by
 * command into a report, an update or a removal. phase records which step is under way, so stop()
 * knows what to cancel and a late index failure is ignored. The paths end in finish(), which
 * leaves the loop with the code run() returns; once stop() has been called, its code replaces the
 * one the path would have given.
 */
#include "syncsession.h"

#include "exitcode.h"
#include "indexline.h"
#include "packagecode.h"
#include "settingskeys.h"
#include "transferoutcome.h"
#include "volumetraits.h"

namespace {

// How often the progress of the check is shown.
constexpr int CheckProgressIntervalMs = 100;

QString commandName(SyncOptions::Command command)
{
    switch (command) {
    case SyncOptions::Command::Check:
        return QStringLiteral("check");
    case SyncOptions::Command::Update:
        return QStringLiteral("update");
    case SyncOptions::Command::Remove:
        return QStringLiteral("remove");
    }
    return QString();
}

QString unknownPackageLine(const QString &name)
{
    return QStringLiteral("no package \"%1\" in the index").arg(name);
}

// Used by both the check report and the choice of rows, so an update fetches for the same packages
// a check lists. Any other code means there is nothing to fetch.
bool needsDownload(int packageCode)
{
    return packageCode == PackageCode::OutOfDate || packageCode == PackageCode::Missing;
}

// What the files of a package that are not up to date weigh, by their listed sizes; over all
// packages this adds up to the listed bytes less the up-to-date ones, as the window reports it.
qint64 bytesToDownload(const CollectionCheck::Outcome &check, const CheckedPackage &package)
{
    qint64 bytes = 0;
    // The entries of a package lie side by side: firstEntry 10 and entryCount 3 cover 10, 11 and
    // 12. With a count of 0 the sum stays 0.
    for (int i = package.firstEntry; i < package.firstEntry + package.entryCount; ++i) {
        const PackageEntry &entry = check.entries.at(i);
        if (entry.state != PackageCode::UpToDate)
            bytes += IndexLine::sizeOf(entry.fields.at(2));
    }
    return bytes;
}

} // namespace

SyncSession::SyncSession(const Settings &settings, SyncOutput &output, QObject *parent)
    : QObject(parent)
    , settings(settings)
    , output(output)
{
    // Inside these lambdas a bare `output` would name the constructor's parameter, which is not
    // captured; this->output reaches the member.
    connect(&indexFlow, &IndexFlow::checkProgress, this,
            [this](qint64 examined, qint64 toExamine) { this->output.checking(examined, toExamine); });
    connect(&indexFlow, &IndexFlow::failed, this, &SyncSession::indexFailed);
    connect(&indexFlow, &IndexFlow::finished, this, &SyncSession::indexFinished);
    connect(&indexFlow, &IndexFlow::serverLine, this, [this](const QString &line) { this->output.serverLine(line); });
    connect(&updateFlow, &UpdateFlow::problem, this, [this](const QStringList &lines) { this->output.problem(lines); });
    connect(&updateFlow, &UpdateFlow::switchesFinished, this, [this](const QString &line) { this->output.switchesFinished(line); });
    connect(&updateFlow, &UpdateFlow::transfersStarted, this, &SyncSession::transfersStarted);
    connect(&updateFlow, &UpdateFlow::fileFinished, this, &SyncSession::fileFinished);
    connect(&updateFlow, &UpdateFlow::progress, this,
            [this](const UpdateFlow::Figures &figures) { this->output.progress(figures); });
    connect(&updateFlow, &UpdateFlow::finished, this, &SyncSession::updateFinished);
    connect(&updateFlow, &UpdateFlow::serverNotice, this, [this](const QString &line) { this->output.serverLine(line); });
    // The outcome of this last check does not change the exit code. stop() only cancels it and
    // leaves the loop to end here, through finished.
    connect(&checkAfter, &CollectionCheck::finished, this, [this] { finish(updateExitCode); });
    connect(&question, &TerminalQuestion::answered, this, &SyncSession::removeIfAgreed);
}

int SyncSession::run()
{
    output.started(commandName(settings.options.command), settings.server, settings.targetFolder,
                   !settings.publicKey.isEmpty());
    IndexFlow::Request request;
    request.server = settings.server;
    request.publicKey = settings.publicKey;
    request.otherServers = settings.otherServers;
    request.indexFileName = settings.indexFileName;
    request.deleteIndexFileName = settings.deleteIndexFileName;
    request.indexPath = settings.indexPath;
    request.deleteIndexPath = settings.deleteIndexPath;
    request.targetFolder = settings.targetFolder;
    request.cacheUse = settings.options.verify ? CollectionCheck::CacheUse::Ignore
                                               : CollectionCheck::CacheUse::Trust;
    request.progressIntervalMs = CheckProgressIntervalMs;
    request.targetLock = settings.targetLock;
    indexFlow.start(request);
    return loop.exec();
}

void SyncSession::stop(int exitCode)
{
    // The first stop wins: a second one neither changes the code nor cancels again. Zero stands
    // for "not stopped", so the code passed in must be another number.
    if (stopExitCode != 0)
        return;
    stopExitCode = exitCode;
    switch (phase) {
    case Phase::Index:
        // The index copies are written whole or not at all, and the check waits for its threads
        // when it goes: ending the loop is enough.
        indexFlow.cancel();
        output.clearProgress();
        finish(exitCode);
        return;
    case Phase::Update:
        // The loop goes on until updateFinished() has told what was placed so far; ending it here
        // would lose that report.
        updateFlow.cancel();
        return;
    case Phase::CheckAfter:
        checkAfter.cancel();
        return;
    case Phase::Asking:
        // Nothing was removed yet; the question goes unanswered.
        finish(exitCode);
        return;
    case Phase::Done:
        return;
    }
}

void SyncSession::indexFailed(const IndexFlow::Failure &failure)
{
    // The other copy may fail too (a server that is down refuses both); the first reason is the
    // one to tell.
    if (phase != Phase::Index)
        return;
    output.clearProgress();
    QStringList lines;
    // The command line also names what it asked for, and why the transport gave up.
    if (!failure.url.isEmpty())
        lines.append(QStringLiteral("Cannot download %1: %2").arg(failure.url.toDisplayString(), failure.reason));
    output.problem(lines + failure.lines);
    finish(ExitCode::ServerUnusable);
}

void SyncSession::indexFinished()
{
    output.clearProgress();
    const IndexFlow::Result result = indexFlow.takeResult();
    fileServers = result.fileServers;
    if (!result.finishedSwitches.isEmpty())
        output.switchesFinished(result.finishedSwitches);
    if (!result.check.refusals.isEmpty())
        output.problem(result.check.refusals);
    for (const PackageEntry &entry : qAsConst(result.check.entries))
        if (!entry.refusal.isEmpty())
            output.fileRefused(entry);
    // Refusals were told above whatever the command, and do not by themselves end the run.
    switch (settings.options.command) {
    case SyncOptions::Command::Update:
        startUpdate(result);
        return;
    case SyncOptions::Command::Remove:
        askToRemove(result);
        return;
    case SyncOptions::Command::Check:
        finish(reportCheck(result));
        return;
    }
}

int SyncSession::reportCheck(const IndexFlow::Result &index)
{
    const CollectionCheck::Outcome &check = index.check;
    int notUpToDate = 0;
    for (const CheckedPackage &package : check.packages) {
        if (!needsDownload(package.code))
            continue;
        ++notUpToDate;
        output.packageNotUpToDate(package.fields.at(1), package.code, bytesToDownload(check, package));
    }
    SyncOutput::CheckFigures figures;
    figures.packages = check.packages.size();
    figures.notUpToDate = notUpToDate;
    figures.bytesToDownload = check.listedBytes - check.upToDateBytes;
    figures.listedBytes = check.listedBytes;
    figures.hashedFiles = check.hashedFiles;
    figures.trustedFiles = check.trustedFiles;
    output.checkSummary(figures);
    // Both are tested because an empty file weighs nothing: a package that lacks only such a file
    // leaves 0 bytes to download, yet is not up to date.
    return figures.bytesToDownload > 0 || notUpToDate > 0 ? ExitCode::SomethingToDownload
                                                          : ExitCode::Done;
}

void SyncSession::startUpdate(const IndexFlow::Result &index)
{
    const CollectionCheck::Outcome &check = index.check;
    QStringList unknownNames;
    const QSet<int> rows = chosenRows(check, &unknownNames);
    // One unknown name ends the run before anything is fetched, even when the others exist, and
    // all unknown names are told at once.
    if (!unknownNames.isEmpty()) {
        QStringList lines;
        for (const QString &name : unknownNames)
            lines.append(unknownPackageLine(name));
        output.problem(lines);
        finish(ExitCode::UsageError);
        return;
    }
    UpdateFlow::Request request;
    request.targetFolder = settings.targetFolder;
    // The index run names the servers that serve the index in use; the first gave it.
    request.servers = fileServers.isEmpty() ? QStringList{settings.server} : fileServers;
    request.entries = check.entries;
    request.packages = rows;
    request.deleteEntries = index.deleteEntries;
    request.signedFiles = index.signedFiles;
    request.packageLines = check.packages;
    const SyncOptions &given = settings.options;
    request.parallel = given.jobs > 0 ? given.jobs : SettingsKeys::downloadsAtOnce();
    // 0 is a real choice, no limit, so only a negative value falls back to the stored setting.
    // Widened before multiplying: 3000000 * 1024 is 3072000000, more than a 32-bit int holds.
    request.bytesPerSecond = given.limitRateKBps >= 0 ? qint64(given.limitRateKBps) * 1024
                                                      : SettingsKeys::downloadRateLimitBytesPerSecond();
    request.targetLock = settings.targetLock;
    // Set before start(), so that a stop() arriving from then on cancels the update and not the
    // index flow.
    phase = Phase::Update;
    updateFlow.start(request);
}

// Goes by row, so two packages of the same name are both considered. Asked for A, B and C, with A
// up to date, B out of date and C not in the index, it returns B's row and puts C into
// unknownNames; A counts as known though it adds no row.
QSet<int> SyncSession::chosenRows(const CollectionCheck::Outcome &check, QStringList *unknownNames) const
{
    const SyncOptions &options = settings.options;
    QSet<QString> named;
    QSet<int> rows;
    for (int row = 0; row < check.packages.size(); ++row) {
        const CheckedPackage &package = check.packages.at(row);
        const QString &name = package.fields.at(1);
        const bool wanted = options.all || options.packages.contains(name);
        if (!options.all && wanted)
            named.insert(name);
        // A chosen package that is up to date, or has no files, has nothing to fetch.
        if (wanted && needsDownload(package.code))
            rows.insert(row);
    }
    // Checked against unknownNames too, so a name given twice is reported once.
    for (const QString &name : options.packages)
        if (!named.contains(name) && !unknownNames->contains(name))
            unknownNames->append(name);
    return rows;
}

void SyncSession::askToRemove(const IndexFlow::Result &index)
{
    const CollectionCheck::Outcome &check = index.check;
    const QString name = settings.options.packages.value(0);
    int package = -1;
    for (int row = 0; row < check.packages.size() && package < 0; ++row)
        if (check.packages.at(row).fields.at(1) == name)
            package = row;
    if (package < 0) {
        output.problem({unknownPackageLine(name)});
        finish(ExitCode::UsageError);
        return;
    }
    // Built before the question because it supplies the size to show, and kept as a member for
    // removeIfAgreed(), which may run later, from the answer.
    removal = std::make_unique<PackageRemoval>(settings.targetFolder, check.entries, package,
                                               VolumeTraits::nameCaseOf(settings.targetFolder));
    // Nothing to confirm when nothing of the package is there.
    if (settings.options.yes || removal->filesToRemove() == 0) {
        removeIfAgreed(true);
        return;
    }
    // From here control goes back to the event loop: either the answer comes in through
    // removeIfAgreed(), or stop() finds this phase and ends the run with nothing removed.
    phase = Phase::Asking;
    output.askToRemove(name, removal->bytesToFree());
    question.awaitAnswer();
}

// Needs `removal` set, so it must come after askToRemove(), which also calls it directly when
// there is no need to ask. A no ends with Done, since nothing failed.
void SyncSession::removeIfAgreed(bool yes)
{
    const QString name = settings.options.packages.value(0);
    if (!yes) {
        output.removalDeclined(name);
        finish(ExitCode::Done);
        return;
    }
    const PackageRemoval::Outcome outcome = removal->run();
    // A refusal ends the run without a removal report; outcome.lines, in contrast, goes out with
    // the report and turns the code into FilesFailed.
    if (!outcome.refusal.isEmpty()) {
        output.problem({outcome.refusal});
        finish(ExitCode::ServerUnusable);
        return;
    }
    output.packageRemoved(name, outcome);
    finish(outcome.lines.isEmpty() ? ExitCode::Done : ExitCode::FilesFailed);
}

void SyncSession::transfersStarted(int files, qint64 listedBytes)
{
    output.updateStarted(files, listedBytes);
    // Remembered for updateFinished(): with no files to fetch, neither a first nor a last progress
    // line is shown.
    transferring = files > 0;
    if (transferring)
        output.progress(updateFlow.figures(), true);
}

void SyncSession::fileFinished(const TransferOutcome &outcome)
{
    if (outcome.result != TransferOutcome::Result::Failed)
        return;
    QStringList lines = outcome.lines;
    const QString server = updateFlow.serverOf(outcome);
    if (!server.isEmpty())
        lines.append(QStringLiteral("Server: %1").arg(server));
    output.fileFailed(updateFlow.item(outcome.index).relativePath, lines);
}

void SyncSession::updateFinished(const UpdateFlow::Outcome &outcome)
{
    if (outcome.end == UpdateFlow::Outcome::End::NotStarted) {
        checkAfterUpdate(ExitCode::FilesFailed, false);
        return;
    }
    if (transferring) {
        // Forced, so the line shows the final figures and not those of the last redraw;
        // endProgress() then leaves it standing above the report.
        output.progress(updateFlow.figures(), true);
        output.endProgress();
    }
    for (const UpdateFlow::PackageChange &change : updateFlow.changes())
        output.packageChanged(change);
    for (const QString &line : updateFlow.notUpdatedLines())
        output.packageNotUpdated(line);
    output.serverShares(updateFlow.serverLines());
    output.updateSummary(outcome.placedFiles, outcome.failedFiles, outcome.removedFiles);
    // Failed files set the code but do not prevent the check that follows: 5 placed and 1 failed
    // still lead to it, and the run then ends with FilesFailed.
    checkAfterUpdate(outcome.failedFiles > 0 ? ExitCode::FilesFailed : ExitCode::Done,
                     outcome.placedFiles > 0 || outcome.removedFiles > 0);
}

void SyncSession::checkAfterUpdate(int exitCode, bool wroteFiles)
{
    // Stored before the check starts, because the handler of its finished signal takes the code
    // from here.
    updateExitCode = exitCode;
    // A run that placed and removed nothing has nothing new to remember; a stopped one leaves
    // it to the next check.
    if (!wroteFiles || stopExitCode != 0) {
        finish(exitCode);
        return;
    }
    CollectionCheck::Options options;
    options.indexPath = settings.indexPath;
    options.targetFolder = settings.targetFolder;
    phase = Phase::CheckAfter;
    checkAfter.start(options);
}

void SyncSession::finish(int exitCode)
{
    phase = Phase::Done;
    // A stop overrides the code passed in: a path that ends with Done after a stop still reports
    // "cancelled" and returns the stop's code.
    if (stopExitCode != 0) {
        output.cancelled();
        exitCode = stopExitCode;
    }
    loop.exit(exitCode);
}
