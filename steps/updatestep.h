#pragma once

#include "basesteps.h"
#include "cleanupplan.h"
#include "orderedlines.h"
#include "transferprogress.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <thread>

class IndexStep;
class TargetLock;
class TransferRun;
struct TransferItem;
struct TransferOutcome;

// The update run: hands the missing and changed files of the selected packages to the transfer
// engine, which fetches several at once off the GUI thread and places each one only once it has
// arrived whole and matches the index; shows what the engine reports a few times a second;
// applies the delete index and starts a new index run.
class UpdateStep : public BaseSteps
{
    Q_OBJECT

public:
    UpdateStep(QWidget *parent, Ui::MainWindow *ui);
    ~UpdateStep() override;

    void StartUpdate(QVector<PackageEntry> candidates, IndexStep *indexStep);
    void EndUpdate();
    bool removePath(QString relativePath);

signals:
    void cancelDownloading();

private slots:
    void updateDataReadProgress(qint64 bytesRead, qint64 totalBytes);
    void CancelSlot();

private:
    // The package numbers of the selected rows that have something to fetch.
    QSet<int> selectedPackages() const;
    // The target's own lock, held from the start of the run to the end of its clean-up, against
    // a second run on the same folder (another user, or a run under another account).
    bool takeTargetLock();
    void runNotStarted();
    // The download list and the clean-up plan are made on a thread of their own: over tens of
    // thousands of files that takes long enough to freeze the window.
    void prepareTransfers(const QVector<PackageEntry> &candidates);
    void transfersPrepared(int run, const CleanupPlan &preparedPlan, const QVector<TransferItem> &items);
    void joinPreparation();
    bool enoughFreeSpace();
    void startTransfers();
    void fileStarted(int index);
    void fileFinished(const TransferOutcome &outcome);
    void transfersFinished(bool cancelled);
    void showPending();
    void followRateSetting();
    void releaseTransfers();
    void resetProgressText();

    IndexStep *indexStep = nullptr;
    int failedCount = 0;
    int removedCount = 0;
    QString serverUrl;
    QVector<PackageEntry> deleteList;

    bool running = false;
    // Counts runs, so that a list prepared for a cancelled run is dropped.
    int runNumber = 0;
    std::thread preparation;
    // What the delete index may remove, and what the index keeps.
    CleanupPlan plan;
    // The download list until the run takes it over.
    QVector<TransferItem> queued;
    // The target path of every entry of the download list, by position.
    QStringList targetPaths;
    std::shared_ptr<TargetLock> targetLock;
    TransferRun *transfers = nullptr;
    // Lines and progress reach the window in batches: thousands of files a second would
    // otherwise keep the GUI thread busy repainting.
    QStringList pendingLines;
    // With one download at a time the lines keep the order of the files (see OrderedLines).
    bool inFileOrder = false;
    OrderedLines orderedLines;
    QTimer showTimer;
    QElapsedTimer runClock;
    TransferProgress progress;
    int ticksSinceRateCheck = 0;
    qint64 rateLimit = 0;
    // The failed files and their last reasons, listed once more at the end of the run.
    QStringList failures;
};
