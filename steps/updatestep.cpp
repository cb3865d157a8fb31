#include "updatestep.h"

#include "indexline.h"
#include "indexstep.h"
#include "md5digest.h"
#include "pathguard.h"
#include "requestpolicy.h"
#include "settingskeys.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace {

const char BackupSuffix[] = ".backup";
const char PluginFolderMarker[] = "X-IvAp Resources";
// Bounds what a reply holds in memory; the rest waits in the socket until it is written out.
const qint64 ReadBufferSize = 1024 * 1024;
const qint64 ProgressIntervalMs = 50;

// Moves `from` over `to`, replacing an existing file in one step, so that readers see either the
// previous or the new version and never a half-written one.
bool replaceFile(const QString &from, const QString &to, QString *error)
{
    std::error_code code;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), code);
    if (code)
        *error = QString::fromLocal8Bit(code.message().c_str());
    return !code;
}

// Copies `from` to `to` through a temporary file beside `to`, replacing `to` as a whole.
bool copyOver(const QString &from, const QString &to)
{
    const QString temporary = to + QStringLiteral(".restoring");
    QFile::remove(temporary);
    QString ignored;
    if (!QFile::copy(from, temporary))
        return false;
    if (replaceFile(temporary, to, &ignored))
        return true;
    QFile::remove(temporary);
    return false;
}

} // namespace

UpdateStep::UpdateStep(QWidget *parent, Ui::MainWindow *ui)
    : BaseSteps(parent, ui), manager(RequestPolicy::makeManager(this)),
      receivedDigest(std::make_unique<Md5Digest>())
{
    connect(manager, &QNetworkAccessManager::finished, this, &UpdateStep::httpRequestFinished);
    connect(ui->CancelButton, SIGNAL(pressed()), this, SLOT(CancelSlot()));
}

UpdateStep::~UpdateStep()
{
    delete manager;
    delete currentFile;
}

QVector<BaseSteps::PackageEntry> UpdateStep::pluginDataFiles()
{
    QVector<PackageEntry> files;
    for (const char *name : {"related.txt", "Doc8643.txt", "mtl.dat"}) {
        PackageEntry entry;
        entry.id = 100;
        entry.fields = QStringList{QStringLiteral("100"), QString::fromLatin1(name)};
        entry.state = 1;
        entry.pluginDataFile = true;
        files.append(entry);
    }
    return files;
}

void UpdateStep::StartUpdate(QVector<PackageEntry> candidates, IndexStep *indexStep)
{
    ui->CancelButton->setEnabled(true);
    {
        QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
        targetFolder = settings.value(SettingsKeys::FolderName).toString();
        serverUrl = settings.value(SettingsKeys::CurServer).toString();
    }
    entries.clear();
    deleteList.clear();
    this->indexStep = indexStep;
    deleteList = indexStep->deleteEntriesList();
    removedCount = 0;
    failedCount = 0;
    currentIndex = 0;
    cancelRequested = false;
    entries = selectedDownloads(candidates);
    InitProgBar(0, 1, 0, 1);
    if (targetFolder.contains(QLatin1String(PluginFolderMarker)))
        entries = pluginDataFiles() + entries;
    if (entries.isEmpty())
        EndUpdate();
    else
        CopyRemoteFile(entries.first());
}

QVector<BaseSteps::PackageEntry> UpdateStep::selectedDownloads(const QVector<PackageEntry> &candidates) const
{
    const QTableWidget *table = ui->tableWidget;
    QVector<PackageEntry> selected;
    for (const PackageEntry &candidate : candidates) {
        if (candidate.state != 1 && candidate.state != -1)
            continue;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem *id = table->item(row, 0);
            const QTableWidgetItem *code = table->item(row, 6);
            if (!id || !code || !id->isSelected())
                continue;
            const int packageCode = code->text().toInt();
            if ((packageCode == -1 || packageCode == 1) && candidate.id == id->text().toInt())
                selected.append(candidate);
        }
    }
    return selected;
}

void UpdateStep::CopyRemoteFile(PackageEntry entry)
{
    // Entries whose file cannot be prepared are counted and passed over in a loop rather than by
    // one nested call each, which a long list of them would take past the end of the stack.
    while (!createDownloadingFile(entry)) {
        ++failedCount;
        if (++currentIndex >= entries.size()) {
            EndUpdate();
            return;
        }
        entry = entries.at(currentIndex);
    }
    downloadReceived = 0;
    downloadTotal = 0;
    const QUrl url(serverUrl + entry.fields.value(1), QUrl::TolerantMode);
    QNetworkReply *reply = manager->get(RequestPolicy::prepare(url));
    reply->setReadBufferSize(ReadBufferSize);
    RequestPolicy::watch(reply);
    connect(this, &UpdateStep::cancelDownloading, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::downloadProgress, this, &UpdateStep::updateDataReadProgress);
    connect(reply, &QIODevice::readyRead, this, [this, reply] { receiveData(reply); });
    SetMessage(tr("Updating: %1...").arg(currentPath));
}

void UpdateStep::startNextOrEnd()
{
    ++currentIndex;
    if (currentIndex < entries.size())
        CopyRemoteFile(entries.at(currentIndex));
    else
        EndUpdate();
}

QString UpdateStep::targetPathOf(const PackageEntry &entry) const
{
    if (entry.pluginDataFile) {
        const QString folderAbove = QFileInfo(QDir::cleanPath(targetFolder)).path();
        return PathGuard::containedPath(folderAbove, entry.fields.value(1));
    }
    return PathGuard::containedPath(targetFolder, entry.fields.value(1));
}

bool UpdateStep::createDownloadingFile(PackageEntry entry)
{
    delete currentFile;
    currentFile = nullptr;
    const QString path = targetPathOf(entry);
    if (path.isEmpty()) {
        reportWriteError(targetFolder + separator + entry.fields.value(1),
                         tr("The path lies outside the target folder."));
        return false;
    }
    if (entry.pluginDataFile && QFile::exists(path) && !QFile::exists(path + BackupSuffix))
        QFile::copy(path, path + BackupSuffix);

    const QFileInfo target(path);
    QDir().mkpath(target.path());
    // The download goes to a temporary file beside its target; the installed version stays in
    // place until the new one has arrived whole and has been checked.
    auto *file = new QTemporaryFile(target.path() + separator + QStringLiteral(".")
                                    + target.fileName() + QStringLiteral(".XXXXXX.part"));
    if (!file->open()) {
        reportWriteError(path, file->errorString());
        delete file;
        return false;
    }
    currentFile = file;
    currentPath = path;
    receivedBytes = 0;
    writeError.clear();
    receivedDigest->reset();
    return true;
}

void UpdateStep::receiveData(QNetworkReply *reply)
{
    if (!currentFile || !writeError.isEmpty())
        return;
    const QByteArray data = reply->readAll();
    if (currentFile->write(data) != data.size()) {
        writeError = currentFile->errorString();
        // Nothing more can be stored; the run goes on with the next file.
        reply->abort();
        return;
    }
    receivedBytes += data.size();
    receivedDigest->add(data.constData(), data.size());
}

void UpdateStep::httpRequestFinished(QNetworkReply *inReply)
{
    inReply->deleteLater();
    const PackageEntry entry = entries.value(currentIndex);
    if (cancelRequested || (writeError.isEmpty() && RequestPolicy::wasCancelled(inReply))) {
        discardDownload();
        return;
    }
    if (!writeError.isEmpty()) {
        ++failedCount;
        reportWriteError(currentPath, writeError);
        discardDownload();
        restorePluginBackup();
    } else if (!RequestPolicy::succeeded(inReply)) {
        ++failedCount;
        reportFailedDownload(inReply);
        discardDownload();
        restorePluginBackup();
    } else {
        receiveData(inReply);
        if (!placeDownload(entry)) {
            ++failedCount;
            discardDownload();
            restorePluginBackup();
        }
    }
    delete currentFile;
    currentFile = nullptr;
    startNextOrEnd();
}

bool UpdateStep::placeDownload(const PackageEntry &entry)
{
    if (!writeError.isEmpty() || !currentFile->flush()) {
        reportWriteError(currentPath, writeError.isEmpty() ? currentFile->errorString() : writeError);
        return false;
    }
    if (!entry.pluginDataFile && !matchesIndex(entry))
        return false;
    currentFile->close();
    QString reason;
    if (!replaceFile(currentFile->fileName(), currentPath, &reason)) {
        reportWriteError(currentPath, reason);
        return false;
    }
    // Renamed into place: the temporary file object must not remove it any more.
    static_cast<QTemporaryFile *>(currentFile)->setAutoRemove(false);
    if (entry.pluginDataFile)
        QFile::remove(currentPath + BackupSuffix);
    return true;
}

bool UpdateStep::matchesIndex(const PackageEntry &entry)
{
    const qint64 listedSize = IndexLine::sizeOf(entry.fields.value(2));
    if (receivedBytes != listedSize) {
        SetMessage(tr("Error: The downloaded file <%1> has %2 bytes, the index lists %3.")
                       .arg(currentPath)
                       .arg(receivedBytes)
                       .arg(listedSize));
        return false;
    }
    const QString listedChecksum = entry.fields.value(3);
    if (listedChecksum == QLatin1String(IndexLine::ReserveChecksum))
        return true;
    if (receivedDigest->hexDigest() != listedChecksum) {
        SetMessage(tr("Error: The downloaded file <%1> does not match its checksum in the index.")
                       .arg(currentPath));
        return false;
    }
    return true;
}

void UpdateStep::discardDownload()
{
    if (!currentFile)
        return;
    // Closing and removing the temporary file leaves the installed version untouched.
    currentFile->close();
    currentFile->remove();
    delete currentFile;
    currentFile = nullptr;
}

void UpdateStep::restorePluginBackup()
{
    const PackageEntry entry = entries.value(currentIndex);
    if (!entry.pluginDataFile || currentPath.isEmpty())
        return;
    const QString backup = currentPath + BackupSuffix;
    if (QFile::exists(backup))
        copyOver(backup, currentPath);
}

void UpdateStep::reportWriteError(const QString &path, const QString &reason)
{
    SetMessage(tr("Error: Cannot write file: <%1>; Reason: %2").arg(path, reason));
}

void UpdateStep::updateDataReadProgress(qint64 bytesRead, qint64 totalBytes)
{
    downloadReceived = bytesRead;
    downloadTotal = totalBytes;
    // The bar repaints at once on every change, which for thousands of small files costs more
    // than their download; a few times a second is all the eye can use.
    if (progressShown.isValid() && progressShown.elapsed() < ProgressIntervalMs)
        return;
    progressShown.start();
    // An unknown total (-1) shows as a busy bar.
    ui->progressBar->setMaximum(int(qBound(qint64(0), downloadTotal, qint64(INT_MAX))));
    ui->progressBar->setValue(int(qBound(qint64(0), downloadReceived, qint64(INT_MAX))));
}

void UpdateStep::CancelSlot()
{
    SetMessage(tr("The operation has been canceled by user!"));
    cancelRequested = true;
    emit cancelDownloading();
    ui->CancelButton->setEnabled(false);
    ui->PrevButton->setEnabled(false);
    ui->NextButton->setEnabled(false);
    indexStep->StartIndex();
}

void UpdateStep::EndUpdate()
{
    for (const PackageEntry &entry : qAsConst(deleteList))
        removePath(entry.fields.value(1));
    if (removedCount > 0)
        SetMessage(tr("Cleanup procedure done. Removed %1 files.").arg(removedCount));
    if (failedCount <= 0)
        SetMessage(tr("Updating process is successfully done!"));
    else
        SetMessage(tr("Warning: Updating process is NOT done! %1 files have NOT been updated for some reasons.")
                       .arg(failedCount));
    ui->CancelButton->setEnabled(false);
    ui->PrevButton->setEnabled(false);
    ui->NextButton->setEnabled(false);
    indexStep->StartIndex();
}

bool UpdateStep::removePath(QString relativePath)
{
    const QString relative = relativePath.trimmed();
    if (relative.isEmpty())
        return false;
    const QString fullPath = targetFolder + separator + relative;
    if (!PathGuard::isStrictlyInside(targetFolder, fullPath)
        || PathGuard::passesThroughSymlink(targetFolder, fullPath))
        return false;
    const QString path = QDir::toNativeSeparators(QDir::cleanPath(fullPath));
    const QFileInfo info(path);
    if (info.isSymLink() || info.isFile()) {
        if (!QFile::remove(path))
            return false;
        ++removedCount;
        return true;
    }
    return removeDir(path);
}

bool UpdateStep::removeDir(const QString &folderPath)
{
    const QFileInfo folderInfo(folderPath);
    if (!folderInfo.isDir() || folderInfo.isSymLink())
        return false;
    QDir folder(folderPath);
    const QFileInfoList contents = folder.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::DirsFirst);
    for (const QFileInfo &item : contents) {
        if (item.isDir() && !item.isSymLink())
            removeDir(item.filePath());
        else if (QFile::remove(item.filePath()))
            ++removedCount;
    }
    return folder.rmdir(folderPath);
}
