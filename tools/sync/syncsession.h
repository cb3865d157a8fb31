#pragma once

#include "collectioncheck.h"
#include "indexflow.h"
#include "syncoptions.h"
#include "syncoutput.h"
#include "terminalquestion.h"
#include "updateflow.h"

#include <QEventLoop>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class TargetLock;

// One run of vireo-sync on a resolved server and target folder: the engine's index flow, then
// either the report of what is to download (check), the engine's update flow for the chosen
// packages, followed by a quiet check that keeps what the update verified for the next run, or
// the removal of one package once the user has agreed (remove).
// What the flows report is only printed here.
class SyncSession : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        SyncOptions options;
        QString server;
        QString publicKey; // empty: the server's index is not signed
        // The servers that take over when `server` fails, and may share the files.
        QVector<ServerChoice::Server> otherServers;
        QString targetFolder;
        QString indexFileName;
        QString deleteIndexFileName;
        QString indexPath;
        QString deleteIndexPath;
        // Held by the caller from before the check to the end of an update.
        std::shared_ptr<TargetLock> targetLock;
    };

    SyncSession(const Settings &settings, SyncOutput &output, QObject *parent = nullptr);

    // Runs to the end and returns the exit code.
    int run();
    // Ends the run as "Cancel" in the window ends it, then run() returns `exitCode`.
    void stop(int exitCode);

private:
    void indexFailed(const IndexFlow::Failure &failure);
    void indexFinished();
    int reportCheck(const IndexFlow::Result &index);
    void startUpdate(const IndexFlow::Result &index);
    // The package rows to update, or the names that are in no row.
    QSet<int> chosenRows(const CollectionCheck::Outcome &check, QStringList *unknownNames) const;
    void askToRemove(const IndexFlow::Result &index);
    void removeIfAgreed(bool yes);
    void transfersStarted(int files, qint64 listedBytes);
    void fileFinished(const TransferOutcome &outcome);
    void updateFinished(const UpdateFlow::Outcome &outcome);
    void checkAfterUpdate(int exitCode, bool wroteFiles);
    void finish(int exitCode);

    Settings settings;
    SyncOutput &output;
    // Where the files of the index in use may come from, the server it came from first.
    QStringList fileServers;
    IndexFlow indexFlow;
    UpdateFlow updateFlow;
    // As the window indexes again after an update: the checksums of the files just placed are
    // remembered only by this process until a check writes them into the cache.
    CollectionCheck checkAfter;
    std::unique_ptr<PackageRemoval> removal;
    TerminalQuestion question;
    enum class Phase { Index, Update, CheckAfter, Asking, Done };
    Phase phase = Phase::Index;
    bool transferring = false;
    int updateExitCode = 0;
    // Set once stop() has been asked for.
    int stopExitCode = 0;
    QEventLoop loop;
};
