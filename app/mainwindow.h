#pragma once

#include <QMainWindow>
#include <functional>

class QAction;
class QContextMenuEvent;
class QEvent;
class QSettings;
class About;
class Settings;
class IndexStep;
class UpdateStep;
class RemovalStep;
class PackageAdditionalInfo;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The modal dialogs through which the user chooses a folder. They are replaceable so that
    // the folder choices can be driven without a person at the screen.
    struct Choosers
    {
        std::function<QString(QWidget *parent, const QString &caption, const QString &folder,
                              const QString &filter)>
            openFile;
        std::function<QString(QWidget *parent, const QString &caption, const QString &folder)>
            existingFolder;
        std::function<void(QWidget *parent, const QString &title, const QString &text)> warning;
    };

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void setChoosers(const Choosers &replacement);

    static QString removeCslSpecifiedPathIfNeeded(const QString &folder);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void AboutSlot();
    void SettingSlot();
    void SetFolder();
    void SetCustomFolder();
    void UpdateSlot();
    void IndexSlot();
    void VerifyAllSlot();
    void ListContextMenu(const QPoint &point);
    void ListClear();
    void ListSelAll();
    void TableContextMenu(const QPoint &point);
    void TableSelAll();
    void TableInfo();
    void TableRemove();

private:
    static Choosers standardChoosers();
    void placeAsStored(const QSettings &settings);
    QString defaultTargetFolder() const;
    void changeTargetFolder(const QString &folder);
    void settingsClosed();
    static QString activeServer();
    void disableRunButtons();
    void showTargetFolder(const QString &text);
    void appendMessage(const QString &message);

    QString separator;
    QString targetFolder;
    // The active server the store named before the Settings dialog was last opened.
    QString serverBeforeSettings;
    Ui::MainWindow *ui;
    About *aboutDialog;
    Settings *settingsDialog;
    IndexStep *indexStep;
    UpdateStep *updateStep;
    RemovalStep *removalStep;
    PackageAdditionalInfo *packageInfo;
    QAction *listClearAction;
    QAction *listSelAllAction;
    QAction *tableSelAllAction;
    QAction *tableInfoAction;
    QAction *tableRemoveAction;
    // The row the table's context menu was opened on.
    int contextRow = -1;
    Choosers choosers;
};
