#include "syncsession.h"

#include "exitcode.h"
#include "indexline.h"
#include "packagecode.h"
#include "settingskeys.h"
#include "transferlist.h"
#include "volumetraits.h"

namespace {

// The check reports its progress by being asked; this is how often.
constexpr int CheckProgressIntervalMs = 100;

bool needsDownload(int packageCode)
{
    return packageCode == PackageCode::OutOfDate || packageCode == PackageCode::Missing;
}

// What the files of a package that are not up to date weigh, by their listed sizes; over all
// packages this adds up to the listed bytes less the up-to-date ones, as the window reports it.
qint64 bytesToDownload(const CollectionCheck::Outcome &check, const CheckedPackage &package)
{
    qint64 bytes = 0;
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
    , update(output)
{
    connect(&update, &SyncUpdate::finished, this, &SyncSession::checkAfterUpdate);
    connect(&checkAfter, &CollectionCheck::finished, this, [this] { finish(updateExitCode); });
    // Queued, so that a survey that fails while it starts still ends the loop once it runs.
    connect(&survey, &CollectionSurvey::finished, this, &SyncSession::surveyFinished,
            Qt::QueuedConnection);
    connect(&survey, &CollectionSurvey::indexesDownloaded, this, [this] { progressTimer.start(); });
    progressTimer.setInterval(CheckProgressIntervalMs);
    connect(&progressTimer, &QTimer::timeout, this, &SyncSession::showCheckProgress);
}

int SyncSession::run()
{
    const bool updating = settings.options.command == SyncOptions::Command::Update;
    output.started(updating ? QStringLiteral("update") : QStringLiteral("check"), settings.server,
                   settings.targetFolder);
    CollectionSurvey::Request request;
    request.server = settings.server;
    request.indexFileName = settings.indexFileName;
    request.deleteIndexFileName = settings.deleteIndexFileName;
    request.indexPath = settings.indexPath;
    request.deleteIndexPath = settings.deleteIndexPath;
    request.targetFolder = settings.targetFolder;
    request.verify = settings.options.verify;
    survey.start(request);
    return loop.exec();
}

void SyncSession::stop(int exitCode)
{
    if (stopExitCode != 0)
        return;
    stopExitCode = exitCode;
    switch (phase) {
    case Phase::Survey:
        // The index copies are written whole or not at all, and the check waits for its threads
        // when it goes: ending the loop is enough.
        progressTimer.stop();
        output.clearProgress();
        finish(exitCode);
        return;
    case Phase::Update:
        update.cancel();
        return;
    case Phase::CheckAfter:
        checkAfter.cancel();
        return;
    }
}

void SyncSession::showCheckProgress()
{
    const CollectionCheck::Progress progress = survey.checkProgress();
    output.checking(progress.examinedBytes, progress.bytesToExamine);
}

void SyncSession::surveyFinished()
{
    progressTimer.stop();
    output.clearProgress();
    CollectionSurvey::Result result = survey.takeResult();
    if (!result.usable) {
        output.problem(result.problems);
        finish(ExitCode::ServerUnusable);
        return;
    }
    if (!result.check.refusals.isEmpty())
        output.problem(result.check.refusals);
    for (const PackageEntry &entry : qAsConst(result.check.entries))
        if (!entry.refusal.isEmpty())
            output.fileRefused(entry);
    if (settings.options.command == SyncOptions::Command::Update)
        startUpdate(result);
    else
        finish(reportCheck(result));
}

int SyncSession::reportCheck(const CollectionSurvey::Result &survey)
{
    const CollectionCheck::Outcome &check = survey.check;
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
    return figures.bytesToDownload > 0 || notUpToDate > 0 ? ExitCode::SomethingToDownload
                                                          : ExitCode::Done;
}

void SyncSession::startUpdate(const CollectionSurvey::Result &survey)
{
    const CollectionCheck::Outcome &check = survey.check;
    QStringList unknownNames;
    const QSet<int> rows = chosenRows(check, &unknownNames);
    if (!unknownNames.isEmpty()) {
        QStringList lines;
        for (const QString &name : unknownNames)
            lines.append(QStringLiteral("no package \"%1\" in the index").arg(name));
        output.problem(lines);
        finish(ExitCode::UsageError);
        return;
    }
    SyncUpdate::Options options;
    options.targetFolder = settings.targetFolder;
    const SyncOptions &given = settings.options;
    options.parallel = given.jobs > 0 ? given.jobs : SettingsKeys::downloadsAtOnce();
    options.bytesPerSecond = given.limitRateKBps >= 0 ? qint64(given.limitRateKBps) * 1024
                                                      : SettingsKeys::downloadRateLimitBytesPerSecond();
    const NameCase nameCase = VolumeTraits::nameCaseOf(settings.targetFolder);
    options.cleanup = CleanupPlan(settings.targetFolder, TransferList::relativePaths(survey.deleteEntries),
                                  TransferList::relativePaths(check.entries), nameCase);
    phase = Phase::Update;
    update.start(options,
                 TransferList::build(check.entries, rows, settings.targetFolder, settings.server, nameCase));
}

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
    for (const QString &name : options.packages)
        if (!named.contains(name) && !unknownNames->contains(name))
            unknownNames->append(name);
    return rows;
}

void SyncSession::checkAfterUpdate(int exitCode)
{
    updateExitCode = exitCode;
    // A run that placed and removed nothing has nothing new to remember; a stopped one leaves
    // it to the next check.
    if (!update.wroteFiles() || stopExitCode != 0) {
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
    if (stopExitCode != 0) {
        output.cancelled();
        exitCode = stopExitCode;
    }
    loop.exit(exitCode);
}
