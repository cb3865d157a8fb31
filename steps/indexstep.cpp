#include "indexstep.h"

IndexStep::IndexStep(QWidget *parent, Ui::MainWindow *ui, PackageAdditionalInfo *)
    : BaseSteps(parent, ui)
{
}

IndexStep::~IndexStep() = default;

void IndexStep::StartIndex()
{
}
