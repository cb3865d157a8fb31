#include "exitcode.h"
#include "instancelock.h"
#include "settingskeys.h"
#include "stopsignals.h"
#include "storedsettings.h"
#include "synccommandline.h"
#include "syncoutput.h"
#include "syncsession.h"
#include "targetlock.h"
#include "toolapplication.h"
#include "updateflow.h"
#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

void printTo(FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

int usageError(const QString &problem)
{
    printTo(stderr, QStringLiteral("vireo-sync: %1\n%2\nTry \"vireo-sync --help\".\n")
                        .arg(SyncOutput::printable(problem), SyncCommandLine::usageLine()));
    return ExitCode::UsageError;
}

QString chosenServer(const SyncOptions &options)
{
    if (!options.server.isEmpty())
        return options.server;
    if (options.serverNumber > 0)
        return StoredSettings::server(options.serverNumber);
    return StoredSettings::activeServer();
}

// The servers that stand in for the chosen one: those named with --mirror, else, for a server
// of the window's settings, the window's other servers.
QVector<ServerChoice::Server> otherServers(const SyncOptions &options, const QString &primary)
{
    if (options.mirrors.isEmpty())
        return options.server.isEmpty() ? StoredSettings::otherServers(primary) : QVector<ServerChoice::Server>();
    QVector<ServerChoice::Server> servers;
    for (const QString &mirror : options.mirrors)
        servers.append({mirror, StoredSettings::publicKeyOf(mirror)});
    return servers;
}

// The absolute folder an XDG variable names, or empty.
QString xdgFolder(const char *variable)
{
    const QString folder = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : QString();
}

// The folder of the local index copies, the window's own, or empty when there is none. Without
// HOME Qt falls back to the root folder, where a run as root would make ".config" and ".cache"
// of its own; the XDG folders, when both are given, stand in for the home folder's. (Where the
// system names the home folder otherwise, as Windows does, Qt knows it without HOME.)
QString indexCopyFolder()
{
    if (!qEnvironmentVariableIsEmpty("HOME") || QDir::homePath() != QDir::rootPath())
        return InstanceLock::localIndexFolder();
    const QString config = xdgFolder("XDG_CONFIG_HOME");
    if (config.isEmpty() || xdgFolder("XDG_CACHE_HOME").isEmpty())
        return QString();
    return config + QStringLiteral("/Vireo-Updater");
}

// The window, or another vireo-sync started by a timer, may be working on the local copies.
bool takeLock(InstanceLock &lock, SyncOutput &output)
{
    if (lock.tryLock())
        return true;
    output.problem({lock.isHeldByAnother()
                        ? QStringLiteral("The Vireo-Updater window or another vireo-sync is working "
                                         "on the local index copies (locked by %1); try again "
                                         "when it has finished.")
                              .arg(lock.lockFilePath())
                        : QStringLiteral("Cannot make the lock file %1.").arg(lock.lockFilePath())});
    return false;
}

// The window or a vireo-sync of another user, or of this one under sudo, may be updating the
// same folder.
std::shared_ptr<TargetLock> takeTargetLock(const QString &targetFolder, SyncOutput &output)
{
    QString problem;
    std::shared_ptr<TargetLock> lock = UpdateFlow::lockTarget(targetFolder, &problem);
    if (!lock)
        output.problem({problem});
    return lock;
}

int runSession(const SyncOptions &options)
{
    // Asked where nobody can answer, the run would wait for ever.
    if (options.command == SyncOptions::Command::Remove && !options.yes && !SyncOutput::canAsk())
        return usageError(QStringLiteral("remove asks before it removes; give --yes where no "
                                         "terminal can answer"));
    SyncOutput output(SyncOutput::chooseMode(options.quiet, options.json));
    const QString copyFolder = indexCopyFolder();
    if (copyFolder.isEmpty()) {
        output.problem({QStringLiteral("There is no home folder: HOME is not set, nor are both "
                                       "XDG_CONFIG_HOME and XDG_CACHE_HOME.")});
        return ExitCode::UsageError;
    }
    const QString target = options.target.isEmpty() ? StoredSettings::targetFolder() : options.target;
    if (target.isEmpty())
        return usageError(QStringLiteral("no target folder: give --target DIR, or choose the "
                                         "folder in the Vireo-Updater window"));
    // A mistyped folder would otherwise be checked as an empty collection, or filled by an update.
    if (!QFileInfo(target).isDir())
        return usageError(QStringLiteral("the target folder \"%1\" does not exist").arg(target));

    SyncSession::Settings settings;
    settings.options = options;
    settings.server = chosenServer(options);
    settings.publicKey = options.publicKey.isEmpty() ? StoredSettings::publicKeyOf(settings.server)
                                                     : options.publicKey;
    settings.otherServers = otherServers(options, settings.server);
    settings.targetFolder = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    settings.indexFileName = StoredSettings::indexFileName();
    settings.deleteIndexFileName = StoredSettings::deleteIndexFileName();
    settings.indexPath = QDir(copyFolder).filePath(QString::fromLatin1(SettingsKeys::IndexFileName));
    settings.deleteIndexPath = QDir(copyFolder).filePath(QString::fromLatin1(SettingsKeys::IndexForDelFileName));

    InstanceLock lock(copyFolder);
    if (!takeLock(lock, output))
        return ExitCode::ServerUnusable;
    // Taken before the check, so that a second update never reads a tree the first is changing.
    if (options.command == SyncOptions::Command::Update) {
        settings.targetLock = takeTargetLock(settings.targetFolder, output);
        if (!settings.targetLock)
            return ExitCode::ServerUnusable;
    }
    SyncSession session(settings, output);
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &session, &SyncSession::stop);
    return session.run();
}

} // namespace

int main(int argc, char *argv[])
{
    ToolApplication app(argc, argv, QStringLiteral("vireo-sync"));

    SyncCommandLine line;
    switch (line.parse(QCoreApplication::arguments())) {
    case SyncCommandLine::Result::ShowHelp:
        printTo(stdout, line.helpText());
        return ExitCode::Done;
    case SyncCommandLine::Result::ShowVersion:
        printTo(stdout, QStringLiteral("vireo-sync %1\n").arg(VERSION));
        return ExitCode::Done;
    case SyncCommandLine::Result::Invalid:
        return usageError(line.problem());
    case SyncCommandLine::Result::Run:
        break;
    }
    return runSession(line.options());
}
