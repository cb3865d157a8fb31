#pragma once

#include "cleanupplan.h"
#include "packageentry.h"
#include "transferitem.h"
#include "transferoutcome.h"

#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <memory>
#include <thread>

class TargetLock;
class TransferRun;

// An update run without a window: makes the download list and the clean-up plan from what an
// index run found (off the calling thread: over tens of thousands of files that takes a
// moment), checks the free space, hands the list to the transfer engine, and at the end removes
// what the delete index names. The window and vireo-sync both drive it and show what it reports,
// each in its own form; the lines that tell why a run cannot start are made here, once. Every
// signal comes from the event loop of the thread the flow lives on.
//
// The order of one run: transfersStarted(), then fileStarted()/fileFinished() for each file
// (see TransferRun) and progress() a few times a second, then finished(). A run that cannot
// start sends problem() and finished() with `NotStarted` instead.
class UpdateFlow : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QString targetFolder;
        QString server; // base address, ending in "/"
        QVector<PackageEntry> entries;       // an index run's file records
        QSet<int> packages;                  // the package numbers to update
        QVector<PackageEntry> deleteEntries; // the delete index
        QHash<QString, QByteArray> signedFiles; // see IndexFlow::Result
        int parallel = 6;
        qint64 bytesPerSecond = 0; // 0: no limit
        // The caller's hold on the target (see lockTarget()); when empty the run takes it.
        std::shared_ptr<TargetLock> targetLock;
    };

    // Where the run stands: bytes of the listed sizes done, every byte received (retries
    // included, for the speed), and files finished.
    struct Figures
    {
        qint64 bytesDone = 0;
        qint64 bytesTotal = 0;
        qint64 bytesReceived = 0;
        int filesDone = 0;
        int filesTotal = 0;
    };

    struct Outcome
    {
        enum class End { Done, NotStarted, Cancelled };
        End end = End::Done;
        int placedFiles = 0;
        int failedFiles = 0;
        int removedFiles = 0;
    };

    explicit UpdateFlow(QObject *parent = nullptr);
    // Waits for the list being made and for the downloads' threads.
    ~UpdateFlow() override;

    // The lock that keeps a second update off the folder, or empty with the line that says why
    // in `problem`.
    static std::shared_ptr<TargetLock> lockTarget(const QString &targetFolder, QString *problem);

    // Lets go of any earlier run (one still winding down goes once its threads are done) and
    // starts a new one.
    void start(const Request &request);
    // The downloads stop within a few milliseconds; what arrived of large files stays for the
    // next run and the delete index is not applied. finished() with `Cancelled` follows.
    void cancel();
    // Applies from the next read on.
    void setRateLimit(qint64 bytesPerSecond);

    // The files of the run, by the index the file signals give.
    const TransferItem &item(int index) const { return items.at(index); }
    // Now, while the files are fetched; after finished(), where the run ended.
    Figures figures() const;

signals:
    void problem(const QStringList &lines);
    void transfersStarted(int files, qint64 listedBytes);
    void fileStarted(int index);
    void fileFinished(const TransferOutcome &outcome);
    void progress(const UpdateFlow::Figures &figures);
    void finished(const UpdateFlow::Outcome &outcome);

private:
    void prepare();
    void prepared(int run, const CleanupPlan &preparedPlan, const QVector<TransferItem> &preparedItems);
    void joinPreparation();
    bool enoughFreeSpace();
    void startTransfers();
    void countFinishedFile(const TransferOutcome &outcome);
    void transfersFinished(bool cancelled);
    void end(Outcome::End how);
    void releaseTransfers();

    Request request;
    // Counts runs, so that a list made for a run that was let go of is dropped.
    int runNumber = 0;
    bool running = false;
    bool cancelled = false;
    std::thread preparation;
    CleanupPlan plan;
    QVector<TransferItem> items;
    TransferRun *transfers = nullptr;
    QTimer progressTimer;
    Outcome outcome;
    int filesDone = 0;
    // What figures() gives once the run's transfers have gone.
    Figures lastFigures;
};

Q_DECLARE_METATYPE(UpdateFlow::Figures)
Q_DECLARE_METATYPE(UpdateFlow::Outcome)
