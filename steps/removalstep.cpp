/*
 * Takes one installed package off the checked folder once the user agrees. RemovePackage tests the
 * row again, builds the removal from the index run's entries, asks with the space it would free,
 * and only then runs it. A refusal is shown and leaves the table as it was; otherwise the index
 * step marks the package as missing in its entries and its row.
 */
#include "removalstep.h"

#include "indexstep.h"
#include "megabytes.h"
#include "packagecode.h"
#include "packageremoval.h"
#include "printabletext.h"
#include "ui_mainwindow.h"
#include "volumetraits.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Column 0 holds the package number, 6 its code; rows are sorted by name.
constexpr int NumberColumn = 0;
constexpr int NameColumn = 1;
constexpr int CodeColumn = 6;

} // namespace

RemovalStep::RemovalStep(QWidget *parent, Ui::MainWindow *ui, IndexStep *indexStep)
    : BaseSteps(parent, ui), indexStep(indexStep)
{
}

bool RemovalStep::canRemove(int row) const
{
    const QTableWidgetItem *code = ui->tableWidget->item(row, CodeColumn);
    // A cell that was never filled has no item, so such a row cannot be removed.
    if (!code)
        return false;
    const int packageCode = code->text().toInt();
    // "Index" is offered exactly while neither an index run nor an update goes on.
    return ui->PrevButton->isEnabled()
           && (packageCode == PackageCode::UpToDate || packageCode == PackageCode::OutOfDate);
}

void RemovalStep::RemovePackage(int row)
{
    if (!canRemove(row))
        return;
    const int package = ui->tableWidget->item(row, NumberColumn)->text().toInt();
    const QString name = ui->tableWidget->item(row, NameColumn)->text();
    const QString folder = indexStep->checkedFolder();
    const PackageRemoval removal(folder, indexStep->packageEntries(), package, VolumeTraits::nameCaseOf(folder));
    if (!confirmed(name, removal.bytesToFree()))
        return;
    const PackageRemoval::Outcome outcome = removal.run();
    if (!outcome.refusal.isEmpty()) {
        SetMessage(outcome.refusal);
        return;
    }
    addMessages(outcome.lines);
    SetMessage(tr("Removed the package %1: %2 files, %3 MB.")
                   .arg(name)
                   .arg(outcome.removedFiles)
                   .arg(megabyteFigure(outcome.freedBytes)));
    indexStep->markPackageRemoved(package);
}

bool RemovalStep::confirmed(const QString &name, qint64 bytes) const
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Vireo-Updater"),
                    tr("Remove the package %1? This frees %2 MB.").arg(printableText(name), megabyteFigure(bytes)),
                    QMessageBox::NoButton, parentWidget);
    const QPushButton *remove = box.addButton(tr("Remove"), QMessageBox::DestructiveRole);
    // With "Cancel" as the default, pressing Enter removes nothing.
    box.setDefaultButton(box.addButton(QMessageBox::Cancel));
    box.exec();
    // Comparing with the one button means that closing the box or pressing Escape counts as a no.
    return box.clickedButton() == remove;
}
