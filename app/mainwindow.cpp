/*
 * Builds the main window, connects its widgets to slots, and leaves the index, update and removal
 * work to three step objects that share its widgets. Starting a run first disables both run
 * buttons; an update is handed the entries held by the index step, so an index run has to come
 * before it. A change of the target folder or of the active server disables the update button
 * again, because the earlier findings no longer apply. The folder and the window's geometry live
 * in QSettings: the constructor reads them, a folder change writes the one and the destructor the
 * other.
 */
#include "mainwindow.h"

#include "about.h"
#include "indexstep.h"
#include "packageadditionalinfo.h"
#include "removalstep.h"
#include "settings.h"
#include "settingskeys.h"
#include "simulatorlocation.h"
#include "ui_mainwindow.h"
#include "updatestep.h"
#include "version.h"
#include "windowplacement.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>

namespace {
const char CslSubPath[] = "Resources/plugins/X-IvAp Resources/CSL";
const QPoint DefaultPosition(200, 200);
const QSize DefaultSize(850, 615);
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::MainWindow), choosers(standardChoosers())
{
    // Creates the widgets that the lines below reach through ui, so it has to come first.
    ui->setupUi(this);
    // Set before defaultTargetFolder() is called below, which joins its folder names with it;
    // while it is empty the names would run together.
    separator = QStringLiteral("/");

    QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    placeAsStored(settings);
    targetFolder = settings.value(SettingsKeys::FolderName, defaultTargetFolder()).toString();

    // The actions have the window as parent, not the menus that show them, so they survive the
    // deletion of each menu in the context menu slots.
    listClearAction = new QAction(tr("Clear"), this);
    connect(listClearAction, &QAction::triggered, this, &MainWindow::ListClear);
    listSelAllAction = new QAction(tr("Select All"), this);
    listSelAllAction->setShortcut(QKeySequence(tr("Ctrl+A")));
    connect(listSelAllAction, &QAction::triggered, this, &MainWindow::ListSelAll);
    tableSelAllAction = new QAction(tr("Select All"), this);
    tableSelAllAction->setShortcut(QKeySequence(tr("Ctrl+A")));
    connect(tableSelAllAction, &QAction::triggered, this, &MainWindow::TableSelAll);
    tableInfoAction = new QAction(tr("Info"), this);
    connect(tableInfoAction, &QAction::triggered, this, &MainWindow::TableInfo);
    tableRemoveAction = new QAction(tr("Remove"), this);
    connect(tableRemoveAction, &QAction::triggered, this, &MainWindow::TableRemove);

    const int columnWidths[] = {30, 150, 230, 130, 80, 120, 20};
    for (int column = 0; column < 7; ++column)
        ui->tableWidget->setColumnWidth(column, columnWidths[column]);
    // Hidden from the user but still read: TableContextMenu takes an item in this column as the
    // sign that the row is a package's.
    ui->tableWidget->hideColumn(6);
    // Every message is one line: without this the list measures all its lines again for each
    // new one, which an update of thousands of files turns into minutes.
    ui->listWidget->setUniformItemSizes(true);

    ui->curPathLabel->setText(removeCslSpecifiedPathIfNeeded(targetFolder));
    ui->progressBar->setValue(0);

    ui->listWidget->insertItem(ui->listWidget->count(), tr("Vireo-Updater, Ver.:") + VERSION);
    ui->listWidget->insertItem(ui->listWidget->count(),
                               tr("Specify the X-Plane executable file location and click \"Index\""));
    ui->listWidget->insertItem(ui->listWidget->count(), tr("to determine files need to be updated."));
    ui->listWidget->scrollToBottom();

    aboutDialog = new About(this);
    settingsDialog = new Settings(this);
    // The order matters here: the index step is given packageInfo and the removal step is given
    // indexStep, so each pointer has to be set before it is passed on.
    packageInfo = new PackageAdditionalInfo(this, ui);
    indexStep = new IndexStep(this, ui, packageInfo);
    updateStep = new UpdateStep(this, ui);
    removalStep = new RemovalStep(this, ui, indexStep);

    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::AboutSlot);
    connect(ui->actionAbout_Qt, &QAction::triggered, qApp, &QApplication::aboutQt);
    connect(ui->actionSetFolder, &QAction::triggered, this, &MainWindow::SetFolder);
    connect(ui->actionSettings, &QAction::triggered, this, &MainWindow::SettingSlot);
    connect(ui->listWidget, &QWidget::customContextMenuRequested, this, &MainWindow::ListContextMenu);
    connect(ui->tableWidget, &QWidget::customContextMenuRequested, this, &MainWindow::TableContextMenu);
    connect(ui->SelAllButton, &QPushButton::pressed, this, &MainWindow::TableSelAll);
    connect(ui->NextButton, &QPushButton::pressed, this, &MainWindow::UpdateSlot);
    connect(ui->PrevButton, &QPushButton::pressed, this, &MainWindow::IndexSlot);
    connect(ui->ButtonSetFolder, &QPushButton::pressed, this, &MainWindow::SetFolder);
    connect(ui->actionSet_Custom_Path, &QAction::triggered, this, &MainWindow::SetCustomFolder);
    connect(ui->actionVerifyAllFiles, &QAction::triggered, this, &MainWindow::VerifyAllSlot);
    connect(settingsDialog, &QDialog::finished, this, &MainWindow::settingsClosed);
    // The event filter reports later changes only, so the action first copies the state the button
    // already has.
    ui->actionVerifyAllFiles->setEnabled(ui->PrevButton->isEnabled());
    ui->PrevButton->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    // From here on eventFilter is not called for the button, so nothing in the teardown below can
    // make it read ui after its deletion.
    ui->PrevButton->removeEventFilter(this);
    {
        QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
        // pos() counts the window frame and size() does not, which is the same pair that move()
        // and resize() take in placeAsStored.
        settings.setValue(SettingsKeys::Pos, pos());
        settings.setValue(SettingsKeys::Size, size());
    }
    // The steps and packageInfo were constructed with ui, so they go before it.
    delete indexStep;
    delete updateStep;
    delete removalStep;
    delete packageInfo;
    delete ui;
}

// Replaces all three dialogs at once. Each member has to hold a function: calling an empty
// std::function throws std::bad_function_call.
void MainWindow::setChoosers(const Choosers &replacement)
{
    choosers = replacement;
}

// Wraps Qt's static dialog functions, which block until the user has answered. The two that return
// a path give an empty string on cancel, and SetFolder and SetCustomFolder test for that.
MainWindow::Choosers MainWindow::standardChoosers()
{
    Choosers standard;
    standard.openFile = [](QWidget *parent, const QString &caption, const QString &folder,
                           const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    };
    standard.existingFolder = [](QWidget *parent, const QString &caption, const QString &folder) {
        return QFileDialog::getExistingDirectory(parent, caption, folder, QFileDialog::ShowDirsOnly);
    };
    standard.warning = [](QWidget *parent, const QString &title, const QString &text) {
        QMessageBox::warning(parent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
    };
    return standard;
}

// Treats position and size as a pair: if either has the wrong type, or the frame fails the screen
// test, both fall back to their defaults. A value missing from the store is replaced by its
// default before the test, so a first start tests an 850 x 615 window at (200, 200).
void MainWindow::placeAsStored(const QSettings &settings)
{
    const QVariant position = settings.value(SettingsKeys::Pos, DefaultPosition);
    const QVariant size = settings.value(SettingsKeys::Size, DefaultSize);
    // A value of another type was not written by this program; it counts as broken.
    const bool readable = position.userType() == QMetaType::QPoint
                          && size.userType() == QMetaType::QSize;
    const bool fits = readable
                      && WindowPlacement::fitsScreens(QRect(position.toPoint(), size.toSize()),
                                                      WindowPlacement::availableScreenAreas(),
                                                      minimumSize());
    move(fits ? position.toPoint() : DefaultPosition);
    resize(fits ? size.toSize() : DefaultSize);
}

QString MainWindow::defaultTargetFolder() const
{
    return QDir::homePath() + separator + tr("X-Plane") + separator + tr("Resources") + separator
           + tr("plugins") + separator + tr("X-IvAp Resources") + separator + tr("CSL");
}

// Cuts the plugin's sub path off by its length and keeps the slash before it:
// "/sim/Resources/plugins/X-IvAp Resources/CSL" becomes "/sim/". Other folders come back
// unchanged, also one that differs in case or has a slash after "CSL".
QString MainWindow::removeCslSpecifiedPathIfNeeded(const QString &folder)
{
    const QLatin1String subPath(CslSubPath);
    if (folder.endsWith(subPath))
        return folder.left(folder.size() - subPath.size());
    return folder;
}

// Empty on purpose of overriding: QMainWindow's own handler would pop up its menu of toolbars and
// dock widgets. The list and the table get their menus through customContextMenuRequested.
void MainWindow::contextMenuEvent(QContextMenuEvent *)
{
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // "Verify All Files" starts an index run as "Index" does, so it is offered exactly when
    // "Index" is, whoever enables or disables the button.
    if (watched == ui->PrevButton && event->type() == QEvent::EnabledChange)
        ui->actionVerifyAllFiles->setEnabled(ui->PrevButton->isEnabled());
    // Passing the event to the base class leaves it unconsumed, so the button still receives it
    // and can repaint.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::AboutSlot()
{
    aboutDialog->show();
}

void MainWindow::SettingSlot()
{
    // Taken before loading, which derives the active server anew.
    serverBeforeSettings = activeServer();
    settingsDialog->LoadSettings();
    settingsDialog->show();
}

// Runs on QDialog::finished, thus after accepting and after rejecting alike, and compares the
// store with what SettingSlot remembered.
void MainWindow::settingsClosed()
{
    // What the last index run found belongs to the server it asked; the update would ask another
    // one for those files, and apply that one's delete index to this server's list.
    if (activeServer() != serverBeforeSettings)
        ui->NextButton->setEnabled(false);
}

// Reads the store anew at each call. With nothing stored the result is an empty string, and two
// empty results count as the same server.
QString MainWindow::activeServer()
{
    return QSettings(SettingsKeys::Organisation, SettingsKeys::Application).value(SettingsKeys::CurServer).toString();
}

// Cancelling, or a simulator without the CSL folder, leaves target and store as they were. Where
// the sub path is not translated, picking "/sim/X-Plane-x86_64" gives the folder "/sim/", the
// target "/sim/Resources/plugins/X-IvAp Resources/CSL" and the label "/sim/".
void MainWindow::SetFolder()
{
    const QString chosen = choosers.openFile(this, tr("Specify the X-Plane executable file location"),
                                             removeCslSpecifiedPathIfNeeded(targetFolder),
                                             SimulatorLocation::fileDialogFilter());
    if (chosen.isEmpty())
        return;
    const QString candidate = SimulatorLocation::installationFolderOf(chosen) + tr(CslSubPath);
    if (!QDir(candidate).exists()) {
        appendMessage(tr("Error: The X-IvAp plugin is not installed in the selected X-Plane instalation!"));
        return;
    }
    changeTargetFolder(candidate);
    showTargetFolder(removeCslSpecifiedPathIfNeeded(targetFolder));
}

// Accepts the chosen folder without looking for the plugin. The standard warning offers just OK,
// so the way to back out is to cancel the folder dialog after it. The label shows the full path
// here, even one that SetFolder would shorten.
void MainWindow::SetCustomFolder()
{
    choosers.warning(this, QStringLiteral("Vireo-Updater"),
                     tr("Warning! This function is designed for advanced users. Please use it only if "
                        "you understand what you are doing otherwise the program can become unusable!"));
    const QString chosen =
        choosers.existingFolder(this, tr("Vireo-Updater :: Specify target folder"), targetFolder);
    if (chosen.isEmpty())
        return;
    changeTargetFolder(chosen);
    showTargetFolder(targetFolder);
}

void MainWindow::changeTargetFolder(const QString &folder)
{
    // What the last index run found belongs to the folder it examined; an update of another
    // folder needs an index run of that one first.
    if (folder != targetFolder)
        ui->NextButton->setEnabled(false);
    // Comes after the comparison, which needs the old folder. Choosing the same folder again
    // leaves the update button alone but still writes the store.
    targetFolder = folder;
    QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    settings.setValue(SettingsKeys::FolderName, targetFolder);
}

void MainWindow::UpdateSlot()
{
    disableRunButtons();
    updateStep->StartUpdate(indexStep->packageEntries(), indexStep);
}

void MainWindow::IndexSlot()
{
    disableRunButtons();
    indexStep->StartIndex();
}

void MainWindow::VerifyAllSlot()
{
    disableRunButtons();
    indexStep->StartVerifiedIndex();
}

// Called before a step starts, so that neither button can start a second run on top of it.
// Disabling PrevButton also disables "Verify All Files", through eventFilter.
void MainWindow::disableRunButtons()
{
    ui->PrevButton->setEnabled(false);
    ui->NextButton->setEnabled(false);
}

void MainWindow::ListContextMenu(const QPoint &point)
{
    auto *menu = new QMenu(this);
    menu->addAction(listClearAction);
    menu->addAction(listSelAllAction);
    // The point is in the widget's own coordinates while exec() expects global ones. exec()
    // returns after the menu has closed, so the menu can be deleted right away.
    menu->exec(ui->listWidget->mapToGlobal(point));
    delete menu;
}

void MainWindow::ListClear()
{
    ui->listWidget->clear();
}

void MainWindow::ListSelAll()
{
    ui->listWidget->selectAll();
}

void MainWindow::TableContextMenu(const QPoint &point)
{
    auto *menu = new QMenu(this);
    tableInfoAction->setEnabled(ui->tableWidget->rowCount() > 0);
    menu->addAction(tableInfoAction);
    menu->addAction(tableSelAllAction);
    // Offered on the row of a package; taken only for one that is installed, between runs.
    contextRow = ui->tableWidget->rowAt(point.y());
    // Below the last row rowAt() gives -1, for which item() returns null, so Remove is not offered
    // there.
    if (ui->tableWidget->item(contextRow, 6)) {
        tableRemoveAction->setEnabled(removalStep->canRemove(contextRow));
        menu->addAction(tableRemoveAction);
    }
    menu->exec(ui->tableWidget->mapToGlobal(point));
    delete menu;
}

void MainWindow::TableSelAll()
{
    ui->tableWidget->selectAll();
    // Moves the keyboard focus to the table, so the next keys act on the selection and not on the
    // button that was pressed.
    ui->tableWidget->setFocus(Qt::OtherFocusReason);
}

void MainWindow::TableInfo()
{
    packageInfo->OpenInfoWin();
}

// Works on the row remembered when the menu was opened, not on the selection, since the triggered
// signal carries no row.
void MainWindow::TableRemove()
{
    removalStep->RemovePackage(contextRow);
}

void MainWindow::showTargetFolder(const QString &text)
{
    ui->curPathLabel->setText(text);
}

void MainWindow::appendMessage(const QString &message)
{
    ui->listWidget->insertItem(ui->listWidget->count(), message);
    ui->listWidget->scrollToBottom();
}
