#pragma once

#include "basesteps.h"

class IndexStep;

// "Remove" in the package table's context menu: asks the user, then takes the package off the
// folder the last index run checked (see PackageRemoval) and shows the row as not installed, so
// that a later update fetches the package again.
class RemovalStep : public BaseSteps
{
    Q_OBJECT

public:
    RemovalStep(QWidget *parent, Ui::MainWindow *ui, IndexStep *indexStep);

    // A row of an installed package, offered while no run goes on.
    bool canRemove(int row) const;
    void RemovePackage(int row);

private:
    bool confirmed(const QString &name, qint64 bytes) const;

    IndexStep *indexStep;
};
