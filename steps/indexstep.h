#pragma once

#include "basesteps.h"
#include "collectioncheck.h"
#include "indexdownload.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

class PackageAdditionalInfo;
class NetReply;

// The index run: downloads the index file and the delete index, fills the package table and
// shows what the check of every installed file found. The check itself runs in the engine on
// threads of its own; this class only starts it, shows its progress and applies its results.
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
    void downloadFailed(const NetReply *reply);
    void copyNotWritten(const QString &path, const QString &reason);
    void copyTooLarge(const QUrl &url, qint64 limit);
    void ParseIndexFiles();
    void checkFinished();
    void showCheckProgress();
    void showNextRows();
    void sortRowsAndEnd();
    void addPackageRow(int row, const QStringList &fields);
    void setPackageCode(int row, int code);
    QString localIndexFolder() const;
    void showCombinedProgress();

    QVector<PackageEntry> deleteEntries;
    PackageAdditionalInfo *infoDialog;
    IndexDownload *download;
    CollectionCheck *check;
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
    QTimer progressTimer;
    QVector<CheckedPackage> packagesToShow;
    int rowsShown = 0;
};
