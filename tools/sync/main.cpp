#include "exitcode.h"
#include "instancelock.h"
#include "settingskeys.h"
#include "storedsettings.h"
#include "synccommandline.h"
#include "syncoutput.h"
#include "syncsession.h"
#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QTextCodec>
#endif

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

// The local copies of the index files are the window's own, in the same folder.
QString localCopyPath(const char *name)
{
    return QDir(InstanceLock::localIndexFolder()).filePath(QString::fromLatin1(name));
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

int runSession(const SyncOptions &options)
{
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
    settings.targetFolder = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    settings.indexFileName = StoredSettings::indexFileName();
    settings.deleteIndexFileName = StoredSettings::deleteIndexFileName();
    settings.indexPath = localCopyPath(SettingsKeys::IndexFileName);
    settings.deleteIndexPath = localCopyPath(SettingsKeys::IndexForDelFileName);

    SyncOutput output(SyncOutput::chooseMode(options.quiet, options.json));
    InstanceLock lock;
    if (!takeLock(lock, output))
        return ExitCode::ServerUnusable;
    SyncSession session(settings, output);
    return session.run();
}

} // namespace

int main(int argc, char *argv[])
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Timers and cron often run without a locale; names on disk, on the command line and in the
    // index are UTF-8 whatever it says.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vireo-sync"));
    QCoreApplication::setApplicationVersion(VERSION);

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
