#pragma once

#include "basesteps.h"
#include "collectioncheck.h"
#include "indexflow.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

class PackageAdditionalInfo;

// The index run in the window: starts the engine's index flow (the downloads of the index file
// and the delete index, then the check of every installed file on threads of its own), shows its
// progress and lines, and fills the package table with what the check found.
class IndexStep : public BaseSteps
{
    Q_OBJECT

public:
    IndexStep(QWidget *parent, Ui::MainWindow *ui, PackageAdditionalInfo *infoDialog);
    ~IndexStep() override;

    void StartIndex();
    // An index run that trusts nothing remembered from earlier runs and examines every file.
    void StartVerifiedIndex();
    QString getIndexFilePath();
    QString getIndexForDelFilePath();
    void EndIndex(int success);

    // What the last run found, for the update run.
    const QVector<PackageEntry> &packageEntries() const { return entries; }
    const QVector<PackageEntry> &deleteEntriesList() const { return deleteEntries; }
    // The folder the last run checked, which its entries describe.
    QString checkedFolder() const { return targetFolder; }
    // The package's files are gone: its row shows it as not installed, and an update of it
    // fetches every file again.
    void markPackageRemoved(int package);
    // For a signed index, the SHA-256 its signature lists per file; empty for an unsigned one.
    const QHash<QString, QByteArray> &signedFileList() const { return signedFiles; }
    // The base addresses the last run found serving its index, the one it came from first.
    const QStringList &fileServerList() const { return fileServers; }
    // The package lines, by package number: what an update tells its changes by.
    const QVector<CheckedPackage> &packageLines() const { return packages; }

signals:
    void cancelAll();

private slots:
    void indexDonwloadProgress(qint64 bytesRead, qint64 totalBytes);
    void delIndexDonwloadProgress(qint64 bytesRead, qint64 totalBytes);
    // "Cancel" during an index run: ends it at once as a failed one.
    void CancelIndexSlot();

private:
    enum class Phase { Idle, Downloading, Checking, ShowingRows };

    void startRun(CollectionCheck::CacheUse cacheUse);
    void stopRun();
    void showDownloadProgress(IndexDownload::Copy copy, qint64 received, qint64 total);
    void runFailed(const IndexFlow::Failure &failure);
    void ParseIndexFiles();
    void checkFinished();
    void showCheckProgress(qint64 examinedBytes, qint64 bytesToExamine);
    void showNextRows();
    void sortRowsAndEnd();
    void addPackageRow(int row, const QStringList &fields);
    void setPackageCode(int row, int code);
    QString localIndexFolder() const;
    void showCombinedProgress();

    QVector<PackageEntry> deleteEntries;
    QHash<QString, QByteArray> signedFiles;
    QStringList fileServers;
    PackageAdditionalInfo *infoDialog;
    IndexFlow *flow;
    Phase phase = Phase::Idle;
    CollectionCheck::CacheUse cacheUse = CollectionCheck::CacheUse::Trust;
    qint64 indexReceived = 0;
    qint64 indexTotal = 0;
    qint64 deleteReceived = 0;
    qint64 deleteTotal = 0;
    qint64 listedBytes = 0;
    qint64 outstandingBytes = 0;
    qint64 upToDateBytes = 0;
    // The base address the run asks, read when it starts.
    QString server;
    QString indexUrl;
    QString deleteIndexUrl;
    QVector<CheckedPackage> packages;
    QVector<CheckedPackage> packagesToShow;
    int rowsShown = 0;
};
