#pragma once

#include <QDialog>
#include <QString>
#include <QVector>

class QNetworkAccessManager;
class QNetworkReply;

namespace Ui {
class MainWindow;
}

class PackageAdditionalInfo : public QDialog
{
    Q_OBJECT

public:
    PackageAdditionalInfo(QWidget *parent, Ui::MainWindow *mainUi);
    ~PackageAdditionalInfo() override;

    void GetInfoToTable();
    void OpenInfoWin();
    void requestStopAction();
};
