#pragma once

#include "basesteps.h"

#include <QElapsedTimer>
#include <memory>

class IndexStep;
class Md5Digest;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// The update run: downloads the missing and changed files of the selected packages one after
// another, places each one only once it has arrived whole and matches the index, applies the
// delete index and starts a new index run.
class UpdateStep : public BaseSteps
{
    Q_OBJECT

public:
    UpdateStep(QWidget *parent, Ui::MainWindow *ui);
    ~UpdateStep() override;

    void StartUpdate(QVector<PackageEntry> candidates, IndexStep *indexStep);
    void CopyRemoteFile(PackageEntry entry);
    bool createDownloadingFile(PackageEntry entry);
    void EndUpdate();
    bool removePath(QString relativePath);
    bool removeDir(const QString &folderPath);

signals:
    void cancelDownloading();

private slots:
    void httpRequestFinished(QNetworkReply *inReply);
    void updateDataReadProgress(qint64 bytesRead, qint64 totalBytes);
    void CancelSlot();

private:
    static QVector<PackageEntry> pluginDataFiles();
    QVector<PackageEntry> selectedDownloads(const QVector<PackageEntry> &candidates) const;
    QString targetPathOf(const PackageEntry &entry) const;
    void startNextOrEnd();
    void receiveData(QNetworkReply *reply);
    void discardDownload();
    bool placeDownload(const PackageEntry &entry);
    bool matchesIndex(const PackageEntry &entry);
    void restorePluginBackup();
    void reportWriteError(const QString &path, const QString &reason);

    IndexStep *indexStep = nullptr;
    QNetworkAccessManager *manager;
    QFile *currentFile = nullptr;
    QString currentPath;
    qint64 downloadReceived = 0;
    qint64 downloadTotal = 0;
    int currentIndex = 0;
    int failedCount = 0;
    int removedCount = 0;
    QString serverUrl;
    QVector<PackageEntry> deleteList;
    // What the download in flight has received so far, for the check against the index.
    std::unique_ptr<Md5Digest> receivedDigest;
    qint64 receivedBytes = 0;
    QString writeError;
    QElapsedTimer progressShown;
    // Set by "Cancel": whatever the reply in flight then reports, the run is over. A reply that
    // has already reported an error when it is aborted keeps that error, not the cancel.
    bool cancelRequested = false;
};
