#pragma once

#include "basesteps.h"

class PackageAdditionalInfo;

class IndexStep : public BaseSteps
{
    Q_OBJECT

public:
    IndexStep(QWidget *parent, Ui::MainWindow *ui, PackageAdditionalInfo *infoDialog);
    ~IndexStep() override;

    void StartIndex();
    const QVector<PackageEntry> &packageEntries() const { return entries; }
};
