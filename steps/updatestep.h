#pragma once

#include "basesteps.h"
#include "orderedlines.h"
#include "transferprogress.h"
#include "updateflow.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QStringList>

class IndexStep;
struct TransferOutcome;

// The update run in the window: hands the selected packages to the engine's update flow, which
// fetches the missing and changed files several at once off the GUI thread and places each one
// only once it has arrived whole and matches the index; shows what the flow reports a few times
// a second; reports the clean-up and the failures at the end and starts a new index run.
class UpdateStep : public BaseSteps
{
    Q_OBJECT

public:
    UpdateStep(QWidget *parent, Ui::MainWindow *ui);
    ~UpdateStep() override;

    void StartUpdate(QVector<PackageEntry> candidates, IndexStep *indexStep);
    void EndUpdate();

signals:
    void cancelDownloading();

private slots:
    void updateDataReadProgress(qint64 bytesRead, qint64 totalBytes);
    void CancelSlot();

private:
    // The package numbers of the selected rows that have something to fetch; notes their rows.
    QSet<int> selectedPackages();
    void runNotStarted();
    void transfersStarted();
    void fileStarted(int index);
    void fileFinished(const TransferOutcome &outcome);
    void showPackages(const QVector<PackageProgress> &packages);
    void flowFinished(const UpdateFlow::Outcome &outcome);
    void showPending();
    void showClosingLines(QStringList lines);
    void followRateSetting();
    void resetProgressText();

    IndexStep *indexStep = nullptr;
    UpdateFlow *flow;
    bool running = false;
    UpdateFlow::Outcome outcome;
    // Lines and progress reach the window in batches: thousands of files a second would
    // otherwise keep the GUI thread busy repainting.
    QStringList pendingLines;
    // With one download at a time the lines keep the order of the files (see OrderedLines).
    bool inFileOrder = false;
    OrderedLines orderedLines;
    QElapsedTimer runClock;
    TransferProgress progress;
    int ticksSinceRateCheck = 0;
    qint64 rateLimit = 0;
    // The row of each package of the run: rows are sorted by name, not by package number, and
    // walking thousands of rows a few times a second would hold up the window.
    QHash<int, int> packageRows;
    // The failed files and their last reasons, listed once more at the end of the run.
    QStringList failures;
};
