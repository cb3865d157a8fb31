#include "indexstep.h"

#include "filechecksum.h"
#include "indexfile.h"
#include "indexline.h"
#include "megabytes.h"
#include "packageadditionalinfo.h"
#include "packagecode.h"
#include "requestpolicy.h"
#include "settingskeys.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTableWidget>

namespace {

const auto DestinationAttribute = static_cast<QNetworkRequest::Attribute>(32766);
// Checksumming a large collection lets the window repaint and react at about this interval;
// more often costs measurable time in repainting the table.
const qint64 EventProcessingIntervalMs = 100;

} // namespace

IndexStep::IndexStep(QWidget *parent, Ui::MainWindow *ui, PackageAdditionalInfo *infoDialog)
    : BaseSteps(parent, ui), infoDialog(infoDialog), manager(RequestPolicy::makeManager(this))
{
    qRegisterMetaType<QFile *>();
    connect(manager, &QNetworkAccessManager::finished, this, &IndexStep::httpRequestFinished);
}

IndexStep::~IndexStep()
{
    delete manager;
    delete indexFile;
    delete deleteIndexFile;
}

void IndexStep::StartIndex()
{
    infoDialog->requestStopAction();
    QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    targetFolder = settings.value(SettingsKeys::FolderName).toString();

    upToDateBytes = 0;
    listedBytes = 0;
    outstandingBytes = 0;
    entries.clear();
    deleteEntries.clear();
    InitProgBar(0, 1, 0, 1);

    const QString server = settings.value(SettingsKeys::CurServer).toString();
    indexUrl = server + settings.value(SettingsKeys::IndexFile).toString();
    deleteIndexUrl = server + settings.value(SettingsKeys::IndexForDelFile).toString();
    SetMessage(tr("Downloading the index files from the server \"%1\" ...")
                   .arg(QUrl(indexUrl).host(QUrl::FullyDecoded)));

    indexReceived = indexTotal = deleteReceived = deleteTotal = 0;
    if (!createIndexFile(getIndexFilePath(), &indexFile)) {
        EndIndex(0);
        return;
    }
    if (!createIndexFile(getIndexForDelFilePath(), &deleteIndexFile)) {
        EndIndex(0);
        return;
    }
    pendingDownloads = 2;
    QNetworkReply *index = requestIndex(indexUrl, indexFile);
    connect(index, &QNetworkReply::downloadProgress, this, &IndexStep::indexDonwloadProgress);
    QNetworkReply *deleteIndex = requestIndex(deleteIndexUrl, deleteIndexFile);
    connect(deleteIndex, &QNetworkReply::downloadProgress, this, &IndexStep::delIndexDonwloadProgress);
}

void IndexStep::StartVerifiedIndex()
{
    StartIndex();
}

QNetworkReply *IndexStep::requestIndex(const QString &url, QFile *destination)
{
    QNetworkRequest request = RequestPolicy::prepare(QUrl(url));
    request.setAttribute(DestinationAttribute, QVariant::fromValue(destination));
    QNetworkReply *reply = manager->get(request);
    RequestPolicy::watch(reply);
    connect(this, &IndexStep::cancelAll, reply, &QNetworkReply::abort);
    return reply;
}

bool IndexStep::createIndexFile(const QString &path, QFile **member)
{
    if (QFile::exists(path))
        QFile::remove(path);
    delete *member;
    *member = new QFile(path);
    if ((*member)->open(QIODevice::WriteOnly))
        return true;
    SetMessage(tr("Error: Cannot write file: <%1>; Reason: %2").arg(path, (*member)->errorString()));
    delete *member;
    *member = nullptr;
    return false;
}

QString IndexStep::localIndexFolder() const
{
    const QString folder = QDir::homePath() + separator + QStringLiteral(".config") + separator
                           + QStringLiteral("Vireo-Updater") + separator;
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    return folder;
}

QString IndexStep::getIndexFilePath()
{
    return localIndexFolder() + QLatin1String(SettingsKeys::IndexFileName);
}

QString IndexStep::getIndexForDelFilePath()
{
    return localIndexFolder() + QLatin1String(SettingsKeys::IndexForDelFileName);
}

void IndexStep::httpRequestFinished(QNetworkReply *inReply)
{
    inReply->deleteLater();
    auto *destination = inReply->request().attribute(DestinationAttribute).value<QFile *>();
    // A reply of an earlier run names a file object that a newer run has replaced and deleted.
    if (destination != indexFile && destination != deleteIndexFile)
        return;
    if (!RequestPolicy::succeeded(inReply)) {
        reportFailedDownload(inReply);
        EndIndex(0);
        return;
    }
    const QByteArray body = inReply->readAll();
    const bool written = destination->write(body) == body.size();
    destination->close();
    if (!written) {
        SetMessage(tr("Error: Cannot write file: <%1>; Reason: %2")
                       .arg(destination->fileName(), destination->errorString()));
        EndIndex(0);
        return;
    }
    if (pendingDownloads-- < 2)
        ParseIndexFiles();
}

void IndexStep::indexDonwloadProgress(qint64 bytesRead, qint64 totalBytes)
{
    indexReceived = bytesRead;
    indexTotal = totalBytes;
    showCombinedProgress();
}

void IndexStep::delIndexDonwloadProgress(qint64 bytesRead, qint64 totalBytes)
{
    deleteReceived = bytesRead;
    deleteTotal = totalBytes;
    showCombinedProgress();
}

void IndexStep::showCombinedProgress()
{
    // A server that sends no length reports -1; the bar then shows activity instead of a share.
    const qint64 total = qMax(indexTotal, qint64(0)) + qMax(deleteTotal, qint64(0));
    const qint64 received = deleteReceived + indexReceived;
    ui->progressBar->setMaximum(int(qMin(total, qint64(INT_MAX))));
    ui->progressBar->setValue(int(qMin(received, qint64(INT_MAX))));
}

void IndexStep::EndIndex(int success)
{
    if (success) {
        outstandingBytes = listedBytes - upToDateBytes;
        if (outstandingBytes != 0) {
            SetMessage(tr("To make all the packages up-to-date you have to download %1 MB of %2 MB")
                           .arg(megabyteText(outstandingBytes), megabyteText(listedBytes)));
            SetMessage(tr("Select the packages you want to update and click \"Update\"."));
        } else {
            SetMessage(tr("Congratulations! All the packages are fully up-to-date."));
        }
        infoDialog->GetInfoToTable();
        ui->NextButton->setEnabled(true);
        ui->PrevButton->setEnabled(true);
    } else {
        SetMessage(tr("Cannot get indexing successfully done!"));
        ui->PrevButton->setEnabled(true);
    }
    emit cancelAll();
}

bool IndexStep::readDeleteIndex()
{
    QFile file(getIndexForDelFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        SetMessage(tr("Error: %1").arg(file.errorString()));
        return false;
    }
    deleteEntries = IndexFile::readDeleteEntries(file);
    return true;
}

void IndexStep::ParseIndexFiles()
{
    if (!readDeleteIndex()) {
        EndIndex(0);
        return;
    }
    QFile file(getIndexFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        SetMessage(tr("Error: %1").arg(file.errorString()));
        EndIndex(0);
        return;
    }
    if (file.size() < 1) {
        SetMessage(tr("Error: The index file has zero size!"));
        EndIndex(0);
        return;
    }
    QTableWidget *table = ui->tableWidget;
    table->clearContents();
    table->setRowCount(0);
    int packageCount = 0;
    lastEventProcessing = QDateTime::currentMSecsSinceEpoch();
    const IndexFile::Format format = IndexFile::readPackageLines(file, [&](const QStringList &fields) {
        const int row = packageCount;
        table->setRowCount(packageCount + 1);
        addPackageRow(row, fields);
        setPackageCode(row, CheckCslPack(file.pos(), row));
        ++packageCount;
    });
    file.close();
    if (format == IndexFile::Format::WrongFirstLine) {
        SetMessage(tr("Error: The index file has wrong format!"));
        EndIndex(0);
        return;
    }
    table->sortItems(1, Qt::AscendingOrder);
    EndIndex(1);
}

void IndexStep::addPackageRow(int row, const QStringList &fields)
{
    QTableWidget *table = ui->tableWidget;
    table->setItem(row, 0, new QTableWidgetItem(QString::asprintf("%i", row)));
    table->setItem(row, 1, new QTableWidgetItem(fields.at(1)));
    table->setItem(row, 2, new QTableWidgetItem(tr("Please wait...")));
    table->setItem(row, 3, new QTableWidgetItem(tr("%3 (%4)").arg(fields.at(4), fields.at(5))));
    table->setItem(row, 4, new QTableWidgetItem(megabyteText(fields.at(2).toFloat())));
}

void IndexStep::setPackageCode(int row, int code)
{
    QString text;
    QColor colour;
    switch (code) {
    case PackageCode::UpToDate:
        text = tr("Up-to-date");
        colour = QColor(Qt::darkGreen);
        break;
    case PackageCode::OutOfDate:
        text = tr("Out-of-date");
        colour = QColor(Qt::red);
        break;
    case PackageCode::Missing:
        text = tr("Not installed");
        colour = QColor(Qt::darkRed);
        break;
    default:
        text = tr("Unknown state");
        colour = QColor(Qt::darkGray);
        break;
    }
    auto *status = new QTableWidgetItem();
    status->setData(Qt::DisplayRole, text);
    status->setData(Qt::ForegroundRole, colour);
    ui->tableWidget->setItem(row, 5, status);
    ui->tableWidget->setItem(row, 6, new QTableWidgetItem(QString::asprintf("%i", code)));
}

int IndexStep::CheckCslPack(qint64 position, int row)
{
    QFile file(getIndexFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        SetMessage(tr("Error: %1").arg(file.errorString()));
        return PackageCode::Missing;
    }
    bool someUpToDate = false;
    bool someOutOfDate = false;
    bool someMissing = false;
    IndexFile::readPackageFiles(file, position, [&](const QStringList &fields) {
        switch (CheckFile(fields, row)) {
        case PackageCode::UpToDate:
            someUpToDate = true;
            break;
        case PackageCode::OutOfDate:
            someOutOfDate = true;
            break;
        default:
            someMissing = true;
            break;
        }
    });
    file.close();
    return PackageCode::fromFileResults(someUpToDate, someOutOfDate, someMissing);
}

int IndexStep::CheckFile(QStringList fields, int row)
{
    const QString path = targetFolder + QDir::separator() + fields.at(1);
    const qint64 listedSize = IndexLine::sizeOf(fields.at(2));
    listedBytes += listedSize;

    PackageEntry entry;
    entry.id = row;
    entry.fields = fields;

    const QFileInfo info(path);
    int result;
    if (!info.isFile()) {
        result = PackageCode::Missing;
    } else if (listedSize != info.size()) {
        result = PackageCode::OutOfDate;
    } else if (fields.at(3) == QLatin1String(IndexLine::ReserveChecksum)) {
        upToDateBytes += info.size();
        result = PackageCode::UpToDate;
    } else {
        if (!checksum)
            checksum = std::make_unique<FileChecksum>();
        const QString digest = checksum->md5Hex(path);
        if (digest.isEmpty()) {
            result = PackageCode::Missing;
        } else if (digest == fields.at(3)) {
            keepWindowResponsive();
            upToDateBytes += info.size();
            result = PackageCode::UpToDate;
        } else {
            result = PackageCode::OutOfDate;
        }
    }
    entry.state = result;
    entries.append(entry);
    return result;
}

void IndexStep::keepWindowResponsive()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - lastEventProcessing < EventProcessingIntervalMs)
        return;
    lastEventProcessing = now;
    QCoreApplication::processEvents();
}
