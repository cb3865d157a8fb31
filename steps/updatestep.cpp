#include "updatestep.h"

UpdateStep::UpdateStep(QWidget *parent, Ui::MainWindow *ui) : BaseSteps(parent, ui)
{
}

UpdateStep::~UpdateStep() = default;

void UpdateStep::StartUpdate(QVector<PackageEntry>, IndexStep *)
{
}
