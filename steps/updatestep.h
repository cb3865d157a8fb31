#pragma once

#include "basesteps.h"

class IndexStep;

class UpdateStep : public BaseSteps
{
    Q_OBJECT

public:
    UpdateStep(QWidget *parent, Ui::MainWindow *ui);
    ~UpdateStep() override;

    void StartUpdate(QVector<PackageEntry> candidates, IndexStep *indexStep);
};
