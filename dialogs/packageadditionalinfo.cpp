#include "packageadditionalinfo.h"

PackageAdditionalInfo::PackageAdditionalInfo(QWidget *parent, Ui::MainWindow *)
    : QDialog(parent)
{
}

PackageAdditionalInfo::~PackageAdditionalInfo() = default;

void PackageAdditionalInfo::GetInfoToTable()
{
}

void PackageAdditionalInfo::OpenInfoWin()
{
}

void PackageAdditionalInfo::requestStopAction()
{
}
