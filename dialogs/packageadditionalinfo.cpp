#include "packageadditionalinfo.h"

#include "infosummary.h"
#include "requestpolicy.h"
#include "selfcontaineddocument.h"
#include "settingskeys.h"
#include "ui_mainwindow.h"
#include "ui_packageadditionalinfo.h"

#include <QColor>
#include <QDesktopServices>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTableWidget>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// A reply has to find its way back to its table row on its own: the rows may have been rebuilt
// by a newer index run while it was on its way.
const auto IdAttribute = static_cast<QNetworkRequest::Attribute>(QNetworkRequest::UserMax - 1);
const auto NameAttribute = static_cast<QNetworkRequest::Attribute>(QNetworkRequest::UserMax - 2);
const auto RowAttribute = static_cast<QNetworkRequest::Attribute>(QNetworkRequest::UserMax - 3);

const int IdColumn = 0;
const int NameColumn = 1;
const int InfoColumn = 2;

const char InfoFileName[] = "/vireo-info.info";

// The network layer talks to a server over six connections and queues the rest; a queued
// request's transfer timeout would run out while it waits, so no more are handed to it at once.
const int MaximumRequestsInFlight = 6;

// The reply buffers one byte more than a file may hold, so that a larger body shows as such
// without being kept in memory.
void abortWhenTooLarge(QNetworkReply *reply)
{
    if (reply->bytesAvailable() > InfoSummary::MaximumFileBytes)
        reply->abort();
}

} // namespace

PackageAdditionalInfo::PackageAdditionalInfo(QWidget *parent, Ui::MainWindow *mainUi)
    : QDialog(parent)
    , ui(new Ui_PackageAdditionalInfo)
    , mainUi(mainUi)
    , manager(RequestPolicy::makeManager(this))
    , linkOpener([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    ui->setupUi(this);
    ui->textBrowser->setDocument(new SelfContainedDocument(ui->textBrowser));
    // The files come from the server, so their links are checked here before anything opens
    // them; the browser itself must neither follow nor hand on any link.
    ui->textBrowser->setOpenLinks(false);
    ui->textBrowser->setOpenExternalLinks(false);
    connect(ui->textBrowser, &QTextBrowser::anchorClicked, this,
            &PackageAdditionalInfo::followLink);
    connect(manager, &QNetworkAccessManager::finished, this,
            &PackageAdditionalInfo::httpRequestFinished);
}

PackageAdditionalInfo::~PackageAdditionalInfo()
{
    // Before the layout: no reply of the manager may reach the slot of a half-destroyed dialog.
    delete manager;
    delete ui;
}

void PackageAdditionalInfo::setLinkOpener(LinkOpener opener)
{
    linkOpener = std::move(opener);
}

void PackageAdditionalInfo::GetInfoToTable()
{
    {
        QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
        serverUrl = settings.value(SettingsKeys::CurServer).toString();
    }
    infos.clear();
    waitingRequests.clear();
    for (int row = 0; row < mainUi->tableWidget->rowCount(); ++row)
        getPackageInfo(cellText(row, IdColumn).toInt(), row);
    sendWaitingRequests();
}

void PackageAdditionalInfo::getPackageInfo(int id, int row)
{
    const QString name = cellText(row, NameColumn);
    // Tolerant parsing percent-encodes what a URL cannot hold as it is, such as spaces in names.
    const QUrl url(serverUrl + name + QLatin1String(InfoFileName), QUrl::TolerantMode);
    QNetworkRequest request = RequestPolicy::prepare(url);
    request.setAttribute(IdAttribute, id);
    request.setAttribute(NameAttribute, name);
    request.setAttribute(RowAttribute, row);
    waitingRequests.enqueue(request);
}

void PackageAdditionalInfo::sendWaitingRequests()
{
    while (requestsInFlight < MaximumRequestsInFlight && !waitingRequests.isEmpty())
        send(waitingRequests.dequeue());
}

void PackageAdditionalInfo::send(const QNetworkRequest &request)
{
    QNetworkReply *reply = manager->get(request);
    ++requestsInFlight;
    reply->setReadBufferSize(InfoSummary::MaximumFileBytes + 1);
    connect(reply, &QNetworkReply::readyRead, reply, [reply] { abortWhenTooLarge(reply); });
    RequestPolicy::watch(reply);
    connect(this, &PackageAdditionalInfo::cancelAllSig, reply, &QNetworkReply::abort);
}

void PackageAdditionalInfo::httpRequestFinished(QNetworkReply *inReply)
{
    inReply->deleteLater();
    --requestsInFlight;
    QByteArray body;
    if (RequestPolicy::succeeded(inReply))
        body = inReply->read(InfoSummary::MaximumFileBytes + 1);
    const bool whole = body.size() <= InfoSummary::MaximumFileBytes;
    recordAnswer(inReply->request(), whole ? InfoSummary::decode(body) : QString());
    sendWaitingRequests();
}

// An empty text stands for a request that failed.
void PackageAdditionalInfo::recordAnswer(const QNetworkRequest &request, const QString &text)
{
    const int id = request.attribute(IdAttribute).toInt();
    const QString name = request.attribute(NameAttribute).toString();
    const int row = request.attribute(RowAttribute).toInt();
    if (!rowStillShows(row, id, name))
        return;

    const QString summary = InfoSummary::summaryOf(text);
    const bool available = !summary.isEmpty();
    const QString noInformation = tr("There is no information...");
    const PackInfo record = available ? PackInfo{id, text, summary}
                                      : PackInfo{id, noInformation, noInformation};
    infos.append(record);
    showSummary(row, record.summary, available);
}

void PackageAdditionalInfo::showSummary(int row, const QString &summary, bool available)
{
    auto *item = new QTableWidgetItem(summary);
    if (!available)
        item->setForeground(QColor(Qt::lightGray));
    mainUi->tableWidget->setItem(row, InfoColumn, item);
}

bool PackageAdditionalInfo::rowStillShows(int row, int id, const QString &name) const
{
    if (row < 0 || row >= mainUi->tableWidget->rowCount())
        return false;
    const QTableWidgetItem *idItem = mainUi->tableWidget->item(row, IdColumn);
    return idItem && idItem->text().toInt() == id && cellText(row, NameColumn) == name;
}

QString PackageAdditionalInfo::cellText(int row, int column) const
{
    // The index run adds a row before it fills its cells and lets events run meanwhile.
    const QTableWidgetItem *item = mainUi->tableWidget->item(row, column);
    return item ? item->text() : QString();
}

void PackageAdditionalInfo::OpenInfoWin()
{
    for (int row = 0; row < mainUi->tableWidget->rowCount(); ++row) {
        const QTableWidgetItem *idItem = mainUi->tableWidget->item(row, IdColumn);
        if (!idItem || !idItem->isSelected())
            continue;
        if (const PackInfo *record = recordOf(idItem->text().toInt()))
            ui->textBrowser->setHtml(record->text);
    }
    show();
}

const PackageAdditionalInfo::PackInfo *PackageAdditionalInfo::recordOf(int id) const
{
    const auto found = std::find_if(infos.cbegin(), infos.cend(),
                                    [id](const PackInfo &record) { return record.id == id; });
    return found == infos.cend() ? nullptr : &*found;
}

void PackageAdditionalInfo::requestStopAction()
{
    // Taken first: the aborted replies finish at once and would otherwise send the next ones.
    const QQueue<QNetworkRequest> unsent = std::exchange(waitingRequests, {});
    emit cancelAllSig();
    for (const QNetworkRequest &request : unsent)
        recordAnswer(request, QString());
}

void PackageAdditionalInfo::followLink(const QUrl &url)
{
    if (InfoSummary::isOpenableLink(url))
        linkOpener(url);
}

void PackageAdditionalInfo::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}
