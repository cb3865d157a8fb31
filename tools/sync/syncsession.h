#pragma once

#include "collectionsurvey.h"
#include "syncoptions.h"
#include "syncoutput.h"
#include "syncupdate.h"

#include <QEventLoop>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

// One run of vireo-sync on a resolved server and target folder: the survey of the collection, then
// either the report of what is to download (check) or the update of the chosen packages, followed
// by a quiet check that keeps what the update verified for the next run.
class SyncSession : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        SyncOptions options;
        QString server;
        QString targetFolder;
        QString indexFileName;
        QString deleteIndexFileName;
        QString indexPath;
        QString deleteIndexPath;
    };

    SyncSession(const Settings &settings, SyncOutput &output, QObject *parent = nullptr);

    // Runs to the end and returns the exit code.
    int run();
    // Ends the run as "Cancel" in the window ends it, then run() returns `exitCode`.
    void stop(int exitCode);

private:
    void surveyFinished();
    void showCheckProgress();
    int reportCheck(const CollectionSurvey::Result &survey);
    void startUpdate(const CollectionSurvey::Result &survey);
    // The package rows to update, or the names that are in no row.
    QSet<int> chosenRows(const CollectionCheck::Outcome &check, QStringList *unknownNames) const;
    void checkAfterUpdate(int exitCode);
    void finish(int exitCode);

    Settings settings;
    SyncOutput &output;
    CollectionSurvey survey;
    SyncUpdate update;
    // As the window indexes again after an update: the checksums of the files just placed are
    // remembered only by this process until a check writes them into the cache.
    CollectionCheck checkAfter;
    enum class Phase { Survey, Update, CheckAfter };
    Phase phase = Phase::Survey;
    int updateExitCode = 0;
    // Set once stop() has been asked for.
    int stopExitCode = 0;
    QTimer progressTimer;
    QEventLoop loop;
};
