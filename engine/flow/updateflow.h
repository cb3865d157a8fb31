#pragma once

#include "checkedpackage.h"
#include "cleanupplan.h"
#include "packageentry.h"
#include "packageprogress.h"
#include "packagetally.h"
#include "packagestaging.h"
#include "packageversions.h"
#include "statcache.h"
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
// The order of one run: transfersStarted(), then packagesProgressed() with every package of the
// run, fileStarted()/fileFinished() for each file (see TransferRun), packagesProgressed() with
// the packages that moved and progress() a few times a second, the last packagesProgressed(),
// then finished(). A run that cannot start sends problem() and finished() with `NotStarted`
// instead.
//
// A package switches whole (see TransferRun): its files are placed, and its delete-index paths
// removed, only once all its files have arrived; one with a failed file keeps its old version
// and its arrived files stay staged for the next run, which fetches only the rest. Before the
// list is made the run finishes any switch that an earlier run was cut short in
// (switchesFinished()). Delete-index paths of no package of the run are removed at its end.
//
// At the end the flow tells what changed in each package that switched (changes()), and
// remembers its version for the next run (see PackageVersions). A file the delete index
// removes belongs to the package whose file paths begin with the same folder, when no other
// package's do (packages live in folders of their own); a file cleared out of a new file's way
// belongs to that file's package.
class UpdateFlow : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QString targetFolder;
        // Base addresses, each ending in "/": the server the index came from first, then those
        // that serve the same index, which share the downloads (see ServerPool).
        QStringList servers;
        QVector<PackageEntry> entries;       // an index run's file records
        QSet<int> packages;                  // the package numbers to update
        QVector<PackageEntry> deleteEntries; // the delete index
        QHash<QString, QByteArray> signedFiles; // see IndexFlow::Result
        // The index run's packages, by package number (CollectionCheck::Outcome::packages): the
        // names and versions of what changed. Without them the run tells no changes.
        QVector<CheckedPackage> packageLines;
        // Where the versions of the last updates are remembered.
        QString versionsFolder = StatCache::defaultFolder();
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
        // Not updated: failed, or arrived and held back with a package that did not switch.
        int failedFiles = 0;
        int removedFiles = 0;
    };

    // One package the run brought up to date.
    struct PackageChange
    {
        QString name;
        bool wasInstalled = true;
        // As remembered from its last update; empty when none was.
        QString from;
        QString to;
        int filesChanged = 0; // placed in this run
        int removed = 0;      // removed by this run's delete index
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
    // After finished(): the packages whose files all arrived, in index order.
    QVector<PackageChange> changes() const { return packageChanges; }
    // "<name>: <old version> → <new version>, <n> files changed, <m> removed", one per change.
    QStringList changeLines() const;
    static QString changeLine(const PackageChange &change);
    // After finished(), when more than one server sent file bytes: "<n> MB from <server>", one
    // per server that sent some, in the order of Request::servers; otherwise nothing.
    QStringList serverLines() const;
    // The server a file's last attempt went to, when the run had more than one to choose from;
    // otherwise empty.
    QString serverOf(const TransferOutcome &outcome) const;
    // After finished(): "<package> was not updated: <n> of <m> files failed", one per package
    // that did not switch for its failed files, in index order.
    QStringList notUpdatedLines() const;

signals:
    void problem(const QStringList &lines);
    // The line that tells which switches of an earlier run were finished; before
    // transfersStarted(), and only when there were any.
    void switchesFinished(const QString &line);
    void transfersStarted(int files, qint64 listedBytes);
    void fileStarted(int index);
    void fileFinished(const TransferOutcome &outcome);
    void progress(const UpdateFlow::Figures &figures);
    // Only the packages that may have moved since the last time; never more than a few a second.
    void packagesProgressed(const QVector<PackageProgress> &packages);
    void finished(const UpdateFlow::Outcome &outcome);
    // A line on a server while the files are fetched: one failed a file that is fetched from
    // another, or failed so many that it is no longer used.
    void serverNotice(const QString &line);

private:
    // What is made off the flow's thread before the transfers start.
    struct Preparation
    {
        CleanupPlan plan;
        QVector<TransferItem> items;
        QVector<int> deletePackages;
        PackageVersions versions;
        PackageStaging::Packages packages;
        QString finishedSwitches;
    };

    void prepare();
    void prepared(int run, const Preparation &preparation);
    void joinPreparation();
    bool enoughFreeSpace();
    void startTransfers();
    void countFinishedFile(const TransferOutcome &outcome);
    void tick();
    void reportPackages();
    int applyCleanup();
    void rememberVersions();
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
    // The package of each of the plan's delete paths, by position; -1 for none.
    QVector<int> deletePackages;
    PackageTally tally;
    // Read while the list is made; what the changes are told from.
    PackageVersions versions;
    PackageStaging::Packages packages;
    QVector<PackageChange> packageChanges;
    TransferRun *transfers = nullptr;
    QTimer progressTimer;
    Outcome outcome;
    int filesDone = 0;
    // What figures() gives once the run's transfers have gone.
    Figures lastFigures;
    QVector<qint64> bytesByServer;
};

Q_DECLARE_METATYPE(UpdateFlow::Figures)
Q_DECLARE_METATYPE(UpdateFlow::Outcome)
