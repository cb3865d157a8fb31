#pragma once

#include "cleanupplan.h"
#include "transferitem.h"
#include "transferoutcome.h"
#include "transferrun.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

class SyncOutput;

// The second half of "vireo-sync update": fetches the chosen files with the engine's transfer
// run, reports each failed file, then removes what the delete index names, as the window's
// update does.
class SyncUpdate : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString targetFolder;
        int parallel = 1;
        qint64 bytesPerSecond = 0; // 0: no limit
        CleanupPlan cleanup;
    };

    SyncUpdate(SyncOutput &output, QObject *parent = nullptr);

    // finished() follows, also when there is nothing to fetch.
    void start(const Options &options, const QVector<TransferItem> &items);
    // As "Cancel" in the window: the downloads stop, what arrived of large files is kept for the
    // next run, the delete index is not applied; finished() follows.
    void cancel();
    // True once a file has been placed or removed.
    bool wroteFiles() const { return placedFiles > 0 || removedFiles > 0; }

signals:
    void finished(int exitCode);

private:
    bool enoughFreeSpace() const;
    void fileFinished(const TransferOutcome &outcome);
    void showProgress(bool force = false);
    void transfersFinished();
    void end();

    SyncOutput &output;
    Options options;
    QVector<TransferItem> items;
    TransferRun *run = nullptr;
    QTimer progressTimer;
    int filesDone = 0;
    int placedFiles = 0;
    int failedFiles = 0;
    int removedFiles = 0;
    bool cancelled = false;
};
