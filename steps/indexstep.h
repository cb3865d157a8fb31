#pragma once

#include "basesteps.h"

#include <QString>
#include <memory>

class FileChecksum;
class PackageAdditionalInfo;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// The index run: downloads the index file and the delete index, fills the package table and
// examines every installed file of every package.
class IndexStep : public BaseSteps
{
    Q_OBJECT

public:
    IndexStep(QWidget *parent, Ui::MainWindow *ui, PackageAdditionalInfo *infoDialog);
    ~IndexStep() override;

    void StartIndex();
    // An index run that trusts nothing remembered from earlier runs and examines every file.
    void StartVerifiedIndex();
    bool createIndexFile(const QString &path, QFile **member);
    QString getIndexFilePath();
    QString getIndexForDelFilePath();
    void EndIndex(int success);

    // What the last run found, for the update run.
    const QVector<PackageEntry> &packageEntries() const { return entries; }
    const QVector<PackageEntry> &deleteEntriesList() const { return deleteEntries; }

signals:
    void cancelAll();

private slots:
    void httpRequestFinished(QNetworkReply *inReply);
    void indexDonwloadProgress(qint64 bytesRead, qint64 totalBytes);
    void delIndexDonwloadProgress(qint64 bytesRead, qint64 totalBytes);

private:
    void ParseIndexFiles();
    bool readDeleteIndex();
    int CheckCslPack(qint64 position, int row);
    int CheckFile(QStringList fields, int row);
    void addPackageRow(int row, const QStringList &fields);
    void setPackageCode(int row, int code);
    QNetworkReply *requestIndex(const QString &url, QFile *destination);
    QString localIndexFolder() const;
    void showCombinedProgress();
    void keepWindowResponsive();

    QVector<PackageEntry> deleteEntries;
    PackageAdditionalInfo *infoDialog;
    QNetworkAccessManager *manager;
    QFile *indexFile = nullptr;
    QFile *deleteIndexFile = nullptr;
    int pendingDownloads = 2;
    qint64 indexReceived = 0;
    qint64 indexTotal = 0;
    qint64 deleteReceived = 0;
    qint64 deleteTotal = 0;
    qint64 listedBytes = 0;
    qint64 outstandingBytes = 0;
    qint64 upToDateBytes = 0;
    QString indexUrl;
    QString deleteIndexUrl;
    std::unique_ptr<FileChecksum> checksum;
    qint64 lastEventProcessing = 0;
};
