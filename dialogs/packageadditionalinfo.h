#pragma once

#include <QDialog>
#include <QHash>
#include <QQueue>
#include <QString>
#include <QUrl>
#include <QVector>

#include <functional>

class NetReply;
class NetTransport;
class QEvent;
class Ui_PackageAdditionalInfo;

namespace Ui {
class MainWindow;
}

// Fetches every package's information file after an index run, puts its summary line into the
// table's "Info" column and shows the whole file for the selected package.
class PackageAdditionalInfo : public QDialog
{
    Q_OBJECT

public:
    struct PackInfo
    {
        int id;
        QString text;
        QString summary;
    };

    // Hands a link the user clicked to whoever shows it; the desktop's browser unless replaced.
    using LinkOpener = std::function<void(const QUrl &url)>;

    PackageAdditionalInfo(QWidget *parent, Ui::MainWindow *mainUi);
    ~PackageAdditionalInfo() override;

    void GetInfoToTable();
    void OpenInfoWin();
    void requestStopAction();

    void setLinkOpener(LinkOpener opener);

signals:
    void cancelAllSig();

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void httpRequestFinished(NetReply *inReply);

private:
    // One information file to ask for, and the table row its answer is meant for: the rows may
    // have been rebuilt by a newer index run while the answer was on its way.
    struct InfoRequest
    {
        QUrl url;
        int id;
        QString name;
        int row;
    };

    void getPackageInfo(int id, int row);
    void sendWaitingRequests();
    void send(const InfoRequest &request);
    void recordAnswer(const InfoRequest &request, const QString &text);
    void showSummary(int row, const QString &summary, bool available);
    bool rowStillShows(int row, int id, const QString &name) const;
    QString cellText(int row, int column) const;
    const PackInfo *recordOf(int id) const;
    void followLink(const QUrl &url);

    QVector<PackInfo> infos;
    Ui_PackageAdditionalInfo *ui;
    Ui::MainWindow *mainUi;
    NetTransport *manager;
    QString serverUrl;
    LinkOpener linkOpener;
    QQueue<InfoRequest> waitingRequests;
    QHash<NetReply *, InfoRequest> requestsInFlight;
};
