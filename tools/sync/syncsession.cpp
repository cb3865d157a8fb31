#include "syncsession.h"

#include "exitcode.h"
#include "indexline.h"
#include "packagecode.h"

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
{
    // Queued, so that a survey that fails while it starts still ends the loop once it runs.
    connect(&survey, &CollectionSurvey::finished, this, &SyncSession::surveyFinished,
            Qt::QueuedConnection);
    connect(&survey, &CollectionSurvey::indexesDownloaded, this, [this] { progressTimer.start(); });
    progressTimer.setInterval(CheckProgressIntervalMs);
    connect(&progressTimer, &QTimer::timeout, this, &SyncSession::showCheckProgress);
}

int SyncSession::run()
{
    const bool update = settings.options.command == SyncOptions::Command::Update;
    output.started(update ? QStringLiteral("update") : QStringLiteral("check"), settings.server,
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

void SyncSession::finish(int exitCode)
{
    loop.exit(exitCode);
}
