#include "packageadditionalinfo.h"

#include "infosummary.h"
#include "netreply.h"
#include "nettransport.h"
#include "requestpolicy.h"
#include "selfcontaineddocument.h"
#include "settingskeys.h"
#include "ui_mainwindow.h"
#include "ui_packageadditionalinfo.h"

#include <QColor>
#include <QDesktopServices>
#include <QEvent>
#include <QSettings>
#include <QTableWidget>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

const int IdColumn = 0;
const int NameColumn = 1;
const int InfoColumn = 2;

const char InfoFileName[] = "/vireo-info.info";

// The transport opens this many connections to a server and queues further requests; a queued
// request's transfer timeout would run out while it waits, so no more are handed to it at once.
const int MaximumRequestsInFlight = 6;

} // namespace

PackageAdditionalInfo::PackageAdditionalInfo(QWidget *parent, Ui::MainWindow *mainUi)
    : QDialog(parent)
    , ui(new Ui_PackageAdditionalInfo)
    , mainUi(mainUi)
    , manager(new NetTransport(MaximumRequestsInFlight, this))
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
}

PackageAdditionalInfo::~PackageAdditionalInfo()
{
    // Before the layout: no reply of the transport may reach the slot of a half-destroyed dialog.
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
    waitingRequests.enqueue(InfoRequest{url, id, name, row});
}

void PackageAdditionalInfo::sendWaitingRequests()
{
    while (requestsInFlight.size() < MaximumRequestsInFlight && !waitingRequests.isEmpty())
        send(waitingRequests.dequeue());
}

void PackageAdditionalInfo::send(const InfoRequest &request)
{
    NetRequest asked;
    asked.url = request.url;
    // A larger file is no information: the transport stops its body at once. The buffer has
    // room for one byte more than a whole file, so that no body waits for this reader, which
    // reads only once the reply has ended.
    asked.bodyLimit = InfoSummary::MaximumFileBytes;
    asked.readBufferSize = InfoSummary::MaximumFileBytes + 1;
    NetReply *reply = manager->get(asked);
    requestsInFlight.insert(reply, request);
    connect(reply, &NetReply::finished, this, [this, reply] { httpRequestFinished(reply); });
    connect(this, &PackageAdditionalInfo::cancelAllSig, reply, &NetReply::abort);
}

void PackageAdditionalInfo::httpRequestFinished(NetReply *inReply)
{
    inReply->deleteLater();
    const InfoRequest request = requestsInFlight.take(inReply);
    const QByteArray body = RequestPolicy::succeeded(inReply) ? inReply->readAll() : QByteArray();
    recordAnswer(request, InfoSummary::decode(body));
    sendWaitingRequests();
}

// An empty text stands for a request that failed.
void PackageAdditionalInfo::recordAnswer(const InfoRequest &request, const QString &text)
{
    if (!rowStillShows(request.row, request.id, request.name))
        return;

    const QString summary = InfoSummary::summaryOf(text);
    const bool available = !summary.isEmpty();
    const QString noInformation = tr("There is no information...");
    const PackInfo record = available ? PackInfo{request.id, text, summary}
                                      : PackInfo{request.id, noInformation, noInformation};
    infos.append(record);
    showSummary(request.row, record.summary, available);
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
    const QQueue<InfoRequest> unsent = std::exchange(waitingRequests, {});
    emit cancelAllSig();
    for (const InfoRequest &request : unsent)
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
