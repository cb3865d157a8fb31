/********************************************************************************
** Form generated from reading UI file 'mainwindow.ui'
**
** Created by: Qt User Interface Compiler version 6.4.2
**
** WARNING! All changes made in this file will be lost when recompiling UI file!
********************************************************************************/

#ifndef UI_MAINWINDOW_H
#define UI_MAINWINDOW_H

#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

// Builds the widget tree of the updater's main window: a logo, a target path row with a message
// list and progress bar, a package table, a row of buttons and two menus. setupUi creates and
// names the objects, nests the layouts, calls retranslateUi to fill in the texts and last of all
// wires slots by object name. The class holds plain pointers and has no destructor: the objects
// end up owned by the window passed in, so the pointers are usable only after setupUi and while
// that window lives.
QT_BEGIN_NAMESPACE

class Ui_MainWindow
{
public:
    QAction *actionSetFolder;
    QAction *actionSettings;
    QAction *actionExit;
    QAction *actionAbout;
    QAction *actionAbout_Qt;
    QAction *actionSet_Custom_Path;
    QAction *actionVerifyAllFiles;
    QWidget *centralWidget;
    QGridLayout *gridLayout_3;
    QHBoxLayout *horizontalLayout_2;
    QGroupBox *groupBoxLogo;
    QGroupBox *groupBox_2;
    QGridLayout *gridLayout;
    QHBoxLayout *horizontalLayout;
    QLabel *label_5;
    // Starts with the text "TextLabel" from retranslateUi, so the code that uses the form has to
    // write the real path here.
    QLabel *curPathLabel;
    QPushButton *ButtonSetFolder;
    QVBoxLayout *verticalLayout2;
    QListWidget *listWidget;
    QProgressBar *progressBar;
    QGroupBox *groupBox_3;
    QGridLayout *gridLayout_2;
    // Seven columns in a fixed order: 0 #ID, 1 Name, 2 Info, 3 Version, 4 Size (MB), 5 Status, 6
    // Code. Code that fills cells by column number depends on this order.
    QTableWidget *tableWidget;
    QHBoxLayout *horizontalLayout_3;
    QPushButton *SelAllButton;
    QSpacerItem *horizontalSpacer;
    QPushButton *CancelButton;
    // Labelled "Index" on screen despite its name, with the shortcut Ctrl+I. It is enabled from
    // the start.
    QPushButton *PrevButton;
    // Labelled "Update" on screen, with the shortcut Ctrl+U. It starts disabled, and nothing in
    // this class enables it.
    QPushButton *NextButton;
    QMenuBar *menuBar;
    // The "File" menu.
    QMenu *menu;
    // The "Help" menu.
    QMenu *menu_2;

    // Call once per window, with a non-null pointer, before touching any member. The order inside
    // matters: widgets first, then the texts, then the connections by name, because the last two
    // steps need every object to exist and be named.
    void setupUi(QMainWindow *MainWindow)
    {
        // A name the caller has already given the window is kept.
        if (MainWindow->objectName().isEmpty())
            MainWindow->setObjectName("MainWindow");
        // While this window is visible, Qt blocks input to the application's other windows, except
        // for those opened as its own modal children.
        MainWindow->setWindowModality(Qt::ApplicationModal);
        MainWindow->resize(850, 615);
        QSizePolicy sizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        sizePolicy.setHorizontalStretch(0);
        sizePolicy.setVerticalStretch(0);
        // A freshly built QSizePolicy has the height-for-width flag off, so the window's current
        // flag is copied over before the whole policy is replaced.
        sizePolicy.setHeightForWidth(MainWindow->sizePolicy().hasHeightForWidth());
        MainWindow->setSizePolicy(sizePolicy);
        // The minimum equals the initial size, so the window opens at its smallest and can only
        // grow. At 850 wide, the outer margins (22), the logo (160) and the gap beside it (6)
        // leave 662 pixels for the path and message box.
        MainWindow->setMinimumSize(QSize(850, 615));
        MainWindow->setMaximumSize(QSize(16777215, 16777215));
        MainWindow->setBaseSize(QSize(810, 605));
        MainWindow->setContextMenuPolicy(Qt::NoContextMenu);
        QIcon icon;
        // The ":/" prefix reads from the resources built into the program. If the file is not
        // among them, Qt reports no error here and the icon just stays blank.
        icon.addFile(QString::fromUtf8(":/vireo_logo_64.png"), QSize(), QIcon::Normal, QIcon::Off);
        MainWindow->setWindowIcon(icon);
        MainWindow->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        MainWindow->setToolButtonStyle(Qt::ToolButtonIconOnly);
        MainWindow->setDocumentMode(false);
        // Has an effect on macOS only.
        MainWindow->setUnifiedTitleAndToolBarOnMac(true);
        // Actions take the window as parent, which makes them children that connectSlotsByName can
        // find and ties their lifetime to the window.
        actionSetFolder = new QAction(MainWindow);
        actionSetFolder->setObjectName("actionSetFolder");
        actionSettings = new QAction(MainWindow);
        actionSettings->setObjectName("actionSettings");
        actionSettings->setEnabled(true);
        actionExit = new QAction(MainWindow);
        actionExit->setObjectName("actionExit");
        actionAbout = new QAction(MainWindow);
        actionAbout->setObjectName("actionAbout");
        actionAbout_Qt = new QAction(MainWindow);
        actionAbout_Qt->setObjectName("actionAbout_Qt");
        actionSet_Custom_Path = new QAction(MainWindow);
        actionSet_Custom_Path->setObjectName("actionSet_Custom_Path");
        actionVerifyAllFiles = new QAction(MainWindow);
        actionVerifyAllFiles->setObjectName("actionVerifyAllFiles");
        centralWidget = new QWidget(MainWindow);
        centralWidget->setObjectName("centralWidget");
        centralWidget->setContextMenuPolicy(Qt::NoContextMenu);
        // Outer grid with one column and three rows: row 0 holds the logo and path box, row 1 the
        // package table, row 2 the buttons.
        gridLayout_3 = new QGridLayout(centralWidget);
        gridLayout_3->setSpacing(6);
        gridLayout_3->setContentsMargins(11, 11, 11, 11);
        gridLayout_3->setObjectName("gridLayout_3");
        gridLayout_3->setContentsMargins(11, 11, 11, 11);
        // Created without a parent. The later addLayout call on the outer grid hands over
        // ownership, as it does for the other nested layouts below.
        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setSpacing(6);
        horizontalLayout_2->setObjectName("horizontalLayout_2");
        horizontalLayout_2->setSizeConstraint(QLayout::SetMinimumSize);
        groupBoxLogo = new QGroupBox(centralWidget);
        groupBoxLogo->setObjectName("groupBoxLogo");
        // Equal minimum and maximum pin the box at 160 by 160, whatever size the window takes. The
        // picture comes from the style sheet set in retranslateUi.
        groupBoxLogo->setMinimumSize(QSize(160, 160));
        groupBoxLogo->setMaximumSize(QSize(160, 160));

        horizontalLayout_2->addWidget(groupBoxLogo);

        groupBox_2 = new QGroupBox(centralWidget);
        groupBox_2->setObjectName("groupBox_2");
        groupBox_2->setMinimumSize(QSize(0, 160));
        // The height is pinned at 160 while the width stays free (16777215 is Qt's own "no limit"
        // value). Extra window height therefore goes to the table row and not to the messages.
        groupBox_2->setMaximumSize(QSize(16777215, 160));
        groupBox_2->setContextMenuPolicy(Qt::NoContextMenu);
        gridLayout = new QGridLayout(groupBox_2);
        gridLayout->setSpacing(3);
        gridLayout->setContentsMargins(11, 11, 11, 11);
        gridLayout->setObjectName("gridLayout");
        // The later call wins, so this box uses margins of 6 and not the 11 set just above.
        gridLayout->setContentsMargins(6, 6, 6, 6);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setSpacing(6);
        horizontalLayout->setObjectName("horizontalLayout");
        // A value of -1 leaves that margin at its default; only the top margin is fixed, at 0.
        horizontalLayout->setContentsMargins(-1, 0, -1, -1);
        label_5 = new QLabel(groupBox_2);
        label_5->setObjectName("label_5");
        label_5->setMaximumSize(QSize(100, 15));
        label_5->setContextMenuPolicy(Qt::NoContextMenu);

        horizontalLayout->addWidget(label_5);

        curPathLabel = new QLabel(groupBox_2);
        curPathLabel->setObjectName("curPathLabel");
        curPathLabel->setMaximumSize(QSize(16777215, 15));
        curPathLabel->setContextMenuPolicy(Qt::NoContextMenu);

        horizontalLayout->addWidget(curPathLabel);

        ButtonSetFolder = new QPushButton(groupBox_2);
        ButtonSetFolder->setObjectName("ButtonSetFolder");
        ButtonSetFolder->setMinimumSize(QSize(0, 0));
        ButtonSetFolder->setMaximumSize(QSize(80, 32));

        horizontalLayout->addWidget(ButtonSetFolder);


        gridLayout->addLayout(horizontalLayout, 0, 0, 1, 1);

        verticalLayout2 = new QVBoxLayout();
        verticalLayout2->setSpacing(6);
        verticalLayout2->setObjectName("verticalLayout2");
        listWidget = new QListWidget(groupBox_2);
        listWidget->setObjectName("listWidget");
        listWidget->setMinimumSize(QSize(0, 81));
        // Qt shows no menu by itself under this policy; it emits customContextMenuRequested, and
        // whoever uses the form has to handle that signal. The package table uses the same policy.
        listWidget->setContextMenuPolicy(Qt::CustomContextMenu);
        listWidget->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        listWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
        listWidget->setProperty("showDropIndicator", QVariant(false));
        // A selection here is one unbroken run of lines, unlike the package table, where separate
        // rows can be picked.
        listWidget->setSelectionMode(QAbstractItemView::ContiguousSelection);

        verticalLayout2->addWidget(listWidget);

        progressBar = new QProgressBar(groupBox_2);
        progressBar->setObjectName("progressBar");
        progressBar->setMinimumSize(QSize(0, 21));
        progressBar->setContextMenuPolicy(Qt::NoContextMenu);
        // With the default range of 0 to 100 the bar shows 24% until other code sets a value, so
        // it needs a reset before it is meant to report progress.
        progressBar->setValue(24);

        verticalLayout2->addWidget(progressBar);


        gridLayout->addLayout(verticalLayout2, 1, 0, 1, 1);


        horizontalLayout_2->addWidget(groupBox_2);


        gridLayout_3->addLayout(horizontalLayout_2, 0, 0, 1, 1);

        groupBox_3 = new QGroupBox(centralWidget);
        groupBox_3->setObjectName("groupBox_3");
        // Together with the path box this accounts for most of the minimum window height: 11 + 160
        // + 6 + 377 + 6 + 11 = 571 of 615 pixels, which leaves 44 for the button row and the menu
        // bar. Raising either height means checking the window minimum as well.
        groupBox_3->setMinimumSize(QSize(0, 377));
        groupBox_3->setContextMenuPolicy(Qt::NoContextMenu);
        gridLayout_2 = new QGridLayout(groupBox_3);
        gridLayout_2->setSpacing(6);
        gridLayout_2->setContentsMargins(11, 11, 11, 11);
        gridLayout_2->setObjectName("gridLayout_2");
        gridLayout_2->setContentsMargins(6, 6, 6, 6);
        tableWidget = new QTableWidget(groupBox_3);
        // The columns must exist before the header items are set: QTableWidget ignores a header
        // item for a column out of range, and retranslateUi would then get a null pointer back for
        // it.
        if (tableWidget->columnCount() < 7)
            tableWidget->setColumnCount(7);
        // The item is created empty and handed to the table, which owns it from then on. Its text
        // comes from retranslateUi, so a new column needs an item here, a higher column count and
        // a text there.
        QTableWidgetItem *__qtablewidgetitem = new QTableWidgetItem();
        tableWidget->setHorizontalHeaderItem(0, __qtablewidgetitem);
        QTableWidgetItem *__qtablewidgetitem1 = new QTableWidgetItem();
        tableWidget->setHorizontalHeaderItem(1, __qtablewidgetitem1);
        QTableWidgetItem *__qtablewidgetitem2 = new QTableWidgetItem();
        tableWidget->setHorizontalHeaderItem(2, __qtablewidgetitem2);
        QTableWidgetItem *__qtablewidgetitem3 = new QTableWidgetItem();
        tableWidget->setHorizontalHeaderItem(3, __qtablewidgetitem3);
        QTableWidgetItem *__qtablewidgetitem4 = new QTableWidgetItem();
        tableWidget->setHorizontalHeaderItem(4, __qtablewidgetitem4);
        QTableWidgetItem *__qtablewidgetitem5 = new QTableWidgetItem();
        tableWidget->setHorizontalHeaderItem(5, __qtablewidgetitem5);
        QTableWidgetItem *__qtablewidgetitem6 = new QTableWidgetItem();
        tableWidget->setHorizontalHeaderItem(6, __qtablewidgetitem6);
        tableWidget->setObjectName("tableWidget");
        tableWidget->setMinimumSize(QSize(0, 315));
        tableWidget->setMaximumSize(QSize(10000, 10000));
        tableWidget->setContextMenuPolicy(Qt::CustomContextMenu);
        // Cells open for editing on the platform's edit key (F2 on many systems), not on a double
        // click. Cells that must stay read-only need their item flags changed.
        tableWidget->setEditTriggers(QAbstractItemView::EditKeyPressed);
        tableWidget->setTabKeyNavigation(true);
        tableWidget->setProperty("showDropIndicator", QVariant(false));
        tableWidget->setDragDropOverwriteMode(false);
        tableWidget->setAlternatingRowColors(true);
        // Ctrl and Shift extend the selection, and together with SelectRows below a click on one
        // cell picks the whole row. A selection thus stands for a set of packages.
        tableWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
        tableWidget->setShowGrid(false);
        // Rows stay where they are put. With sorting on, setting an item in the sort column could
        // move its row while the rest of that row is still being filled in.
        tableWidget->setSortingEnabled(false);
        tableWidget->setWordWrap(true);
        tableWidget->setCornerButtonEnabled(true);
        tableWidget->horizontalHeader()->setCascadingSectionResizes(true);
        // The last column, "Code", takes up whatever width the others leave.
        tableWidget->horizontalHeader()->setStretchLastSection(true);
        tableWidget->verticalHeader()->setVisible(false);
        // Sets the default row height to 16 pixels. The vertical header controls it even though it
        // is hidden.
        tableWidget->verticalHeader()->setDefaultSectionSize(16);

        gridLayout_2->addWidget(tableWidget, 0, 0, 1, 1);


        gridLayout_3->addWidget(groupBox_3, 1, 0, 1, 1);

        horizontalLayout_3 = new QHBoxLayout();
        horizontalLayout_3->setSpacing(6);
        horizontalLayout_3->setObjectName("horizontalLayout_3");
        SelAllButton = new QPushButton(centralWidget);
        SelAllButton->setObjectName("SelAllButton");
        SelAllButton->setMinimumSize(QSize(0, 0));
        SelAllButton->setContextMenuPolicy(Qt::NoContextMenu);

        horizontalLayout_3->addWidget(SelAllButton);

        // The expanding spacer pushes Cancel, Index and Update to the right edge and leaves Select
        // All on the left. The layout owns it, as a spacer item has no QObject parent.
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);

        horizontalLayout_3->addItem(horizontalSpacer);

        CancelButton = new QPushButton(centralWidget);
        CancelButton->setObjectName("CancelButton");
        // Disabled until other code has something to cancel. Update starts disabled too, which
        // leaves Select All and Index as the usable buttons in this row at startup.
        CancelButton->setEnabled(false);
        CancelButton->setMinimumSize(QSize(0, 0));
        CancelButton->setContextMenuPolicy(Qt::NoContextMenu);

        horizontalLayout_3->addWidget(CancelButton);

        PrevButton = new QPushButton(centralWidget);
        PrevButton->setObjectName("PrevButton");
        PrevButton->setEnabled(true);
        PrevButton->setMinimumSize(QSize(0, 0));
        PrevButton->setMaximumSize(QSize(16777215, 16777215));
        PrevButton->setContextMenuPolicy(Qt::NoContextMenu);

        horizontalLayout_3->addWidget(PrevButton);

        NextButton = new QPushButton(centralWidget);
        NextButton->setObjectName("NextButton");
        NextButton->setEnabled(false);
        NextButton->setMinimumSize(QSize(0, 0));
        NextButton->setContextMenuPolicy(Qt::NoContextMenu);
        // Holding the button down gives one click, not a series of them.
        NextButton->setAutoRepeat(false);

        horizontalLayout_3->addWidget(NextButton);


        gridLayout_3->addLayout(horizontalLayout_3, 2, 0, 1, 1);

        // The window takes ownership of the central widget and, with it, of the layouts and
        // widgets built above.
        MainWindow->setCentralWidget(centralWidget);
        menuBar = new QMenuBar(MainWindow);
        menuBar->setObjectName("menuBar");
        menuBar->setGeometry(QRect(0, 0, 850, 21));
        menu = new QMenu(menuBar);
        menu->setObjectName("menu");
        menu->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        menu_2 = new QMenu(menuBar);
        menu_2->setObjectName("menu_2");
        menu_2->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        MainWindow->setMenuBar(menuBar);

        // A menu appears on the bar through its menuAction, and the order of these calls is the
        // order on screen: File, then Help.
        menuBar->addAction(menu->menuAction());
        menuBar->addAction(menu_2->menuAction());
        // Adding an action to a menu on the bar also brings its shortcut to life, since Qt ignores
        // the shortcut of an action that belongs to no widget or menu.
        menu->addAction(actionSetFolder);
        menu->addAction(actionSettings);
        menu->addAction(actionSet_Custom_Path);
        menu->addSeparator();
        menu->addAction(actionVerifyAllFiles);
        menu->addSeparator();
        menu->addAction(actionExit);
        menu_2->addAction(actionAbout);
        menu_2->addAction(actionAbout_Qt);

        // Has to come after the last widget is created, because it dereferences nearly all of
        // them.
        retranslateUi(MainWindow);
        // Goes through QWidget::close(), so a closeEvent handler in the window still runs and can
        // refuse to close.
        QObject::connect(actionExit, SIGNAL(triggered()), MainWindow, SLOT(close()));

        // Connects slots of the window named on_<object name>_<signal>, for example
        // on_PrevButton_clicked, to the matching child. It must run after the objects are named,
        // and renaming an object above silently drops such a connection, with at most a runtime
        // warning.
        QMetaObject::connectSlotsByName(MainWindow);
    } // setupUi

    // Sets every visible text, and can be called again after a translator is installed to switch
    // the language. Each lookup uses the context "MainWindow", which translation files must match;
    // without a translation, translate() returns the English source text. The QT_CONFIG blocks
    // drop out when Qt is built without that feature.
    void retranslateUi(QMainWindow *MainWindow)
    {
        MainWindow->setWindowTitle(QCoreApplication::translate("MainWindow", "Vireo-Updater", nullptr));
        // Clears any style sheet set on the window, so one applied by other code has to be set
        // again after a repeated call.
        MainWindow->setStyleSheet(QString());
        actionSetFolder->setText(QCoreApplication::translate("MainWindow", "Set X-Plane location", nullptr));
        actionSetFolder->setIconText(QCoreApplication::translate("MainWindow", "Set X-Plane location", nullptr));
#if QT_CONFIG(tooltip)
        actionSetFolder->setToolTip(QCoreApplication::translate("MainWindow", "Specify the X-Plane executable file location", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(whatsthis)
        actionSetFolder->setWhatsThis(QString());
#endif // QT_CONFIG(whatsthis)
#if QT_CONFIG(shortcut)
        // Shortcuts pass through translate() too, so a translation can replace the key
        // combination.
        actionSetFolder->setShortcut(QCoreApplication::translate("MainWindow", "Ctrl+O", nullptr));
#endif // QT_CONFIG(shortcut)
        actionSettings->setText(QCoreApplication::translate("MainWindow", "Settings", nullptr));
#if QT_CONFIG(tooltip)
        actionSettings->setToolTip(QCoreApplication::translate("MainWindow", "Settings", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(whatsthis)
        actionSettings->setWhatsThis(QString());
#endif // QT_CONFIG(whatsthis)
        actionExit->setText(QCoreApplication::translate("MainWindow", "Exit", nullptr));
#if QT_CONFIG(shortcut)
        actionExit->setShortcut(QCoreApplication::translate("MainWindow", "Ctrl+Q", nullptr));
#endif // QT_CONFIG(shortcut)
        actionAbout->setText(QCoreApplication::translate("MainWindow", "About", nullptr));
#if QT_CONFIG(tooltip)
        actionAbout->setToolTip(QCoreApplication::translate("MainWindow", "About this program", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(whatsthis)
        actionAbout->setWhatsThis(QString());
#endif // QT_CONFIG(whatsthis)
#if QT_CONFIG(shortcut)
        actionAbout->setShortcut(QCoreApplication::translate("MainWindow", "Ctrl+/", nullptr));
#endif // QT_CONFIG(shortcut)
        actionAbout_Qt->setText(QCoreApplication::translate("MainWindow", "About Qt", nullptr));
        actionSet_Custom_Path->setText(QCoreApplication::translate("MainWindow", "Set Custom Path", nullptr));
#if QT_CONFIG(shortcut)
        actionSet_Custom_Path->setShortcut(QCoreApplication::translate("MainWindow", "Ctrl+Shift+O", nullptr));
#endif // QT_CONFIG(shortcut)
        actionVerifyAllFiles->setText(QCoreApplication::translate("MainWindow", "Verify All Files", nullptr));
#if QT_CONFIG(tooltip)
        actionVerifyAllFiles->setToolTip(QCoreApplication::translate("MainWindow", "Index local files, reading every file again in full (Ctrl+Shift+I)", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(shortcut)
        actionVerifyAllFiles->setShortcut(QCoreApplication::translate("MainWindow", "Ctrl+Shift+I", nullptr));
#endif // QT_CONFIG(shortcut)
#if QT_CONFIG(tooltip)
        groupBoxLogo->setToolTip(QCoreApplication::translate("MainWindow", "logo", nullptr));
#endif // QT_CONFIG(tooltip)
        groupBoxLogo->setStyleSheet(QCoreApplication::translate("MainWindow", "background-image: url(:/vireo_logo.png);", nullptr));
        groupBoxLogo->setTitle(QString());
        groupBox_2->setTitle(QString());
        label_5->setText(QCoreApplication::translate("MainWindow", "Target path:", nullptr));
        // A repeated call puts "TextLabel" back, so the caller must then write the target path
        // again.
        curPathLabel->setText(QCoreApplication::translate("MainWindow", "TextLabel", nullptr));
#if QT_CONFIG(tooltip)
        ButtonSetFolder->setToolTip(QCoreApplication::translate("MainWindow", "Specify the X-Plane executable file location", nullptr));
#endif // QT_CONFIG(tooltip)
        ButtonSetFolder->setText(QCoreApplication::translate("MainWindow", "Browse", nullptr));
#if QT_CONFIG(tooltip)
        listWidget->setToolTip(QCoreApplication::translate("MainWindow", "log", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(whatsthis)
        listWidget->setWhatsThis(QString());
#endif // QT_CONFIG(whatsthis)
#if QT_CONFIG(tooltip)
        progressBar->setToolTip(QString());
#endif // QT_CONFIG(tooltip)
        groupBox_3->setTitle(QCoreApplication::translate("MainWindow", "Vireo-Package list available on the server:", nullptr));
        // Returns the item set in setupUi for this column; the code relies on it not being null.
        QTableWidgetItem *___qtablewidgetitem = tableWidget->horizontalHeaderItem(0);
        ___qtablewidgetitem->setText(QCoreApplication::translate("MainWindow", "#ID", nullptr));
        QTableWidgetItem *___qtablewidgetitem1 = tableWidget->horizontalHeaderItem(1);
        ___qtablewidgetitem1->setText(QCoreApplication::translate("MainWindow", "Name", nullptr));
        QTableWidgetItem *___qtablewidgetitem2 = tableWidget->horizontalHeaderItem(2);
        ___qtablewidgetitem2->setText(QCoreApplication::translate("MainWindow", "Info", nullptr));
        QTableWidgetItem *___qtablewidgetitem3 = tableWidget->horizontalHeaderItem(3);
        ___qtablewidgetitem3->setText(QCoreApplication::translate("MainWindow", "Version", nullptr));
        QTableWidgetItem *___qtablewidgetitem4 = tableWidget->horizontalHeaderItem(4);
        ___qtablewidgetitem4->setText(QCoreApplication::translate("MainWindow", "Size (MB)", nullptr));
        QTableWidgetItem *___qtablewidgetitem5 = tableWidget->horizontalHeaderItem(5);
        ___qtablewidgetitem5->setText(QCoreApplication::translate("MainWindow", "Status", nullptr));
        QTableWidgetItem *___qtablewidgetitem6 = tableWidget->horizontalHeaderItem(6);
        ___qtablewidgetitem6->setText(QCoreApplication::translate("MainWindow", "Code", nullptr));
#if QT_CONFIG(tooltip)
        tableWidget->setToolTip(QCoreApplication::translate("MainWindow", "Select packages you want to update and click Update button.", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(tooltip)
        SelAllButton->setToolTip(QCoreApplication::translate("MainWindow", "Select all packages to be updated (Ctrl+A)", nullptr));
#endif // QT_CONFIG(tooltip)
        SelAllButton->setText(QCoreApplication::translate("MainWindow", "Select All", nullptr));
#if QT_CONFIG(tooltip)
        CancelButton->setToolTip(QCoreApplication::translate("MainWindow", "Cancel the current operation", nullptr));
#endif // QT_CONFIG(tooltip)
        CancelButton->setText(QCoreApplication::translate("MainWindow", "Cancel", nullptr));
#if QT_CONFIG(tooltip)
        PrevButton->setToolTip(QCoreApplication::translate("MainWindow", "Index local files to determine the files need to be updated (Ctrl+I)", nullptr));
#endif // QT_CONFIG(tooltip)
        PrevButton->setText(QCoreApplication::translate("MainWindow", "Index", nullptr));
#if QT_CONFIG(shortcut)
        // Must follow setText: on a button, setText replaces the shortcut with the one marked by
        // "&" in the text, or clears it when there is none. The same order is needed for the
        // Update button.
        PrevButton->setShortcut(QCoreApplication::translate("MainWindow", "Ctrl+I", nullptr));
#endif // QT_CONFIG(shortcut)
#if QT_CONFIG(tooltip)
        NextButton->setToolTip(QCoreApplication::translate("MainWindow", "Update selected packages (Ctrl+U)", nullptr));
#endif // QT_CONFIG(tooltip)
        NextButton->setText(QCoreApplication::translate("MainWindow", "Update", nullptr));
#if QT_CONFIG(shortcut)
        NextButton->setShortcut(QCoreApplication::translate("MainWindow", "Ctrl+U", nullptr));
#endif // QT_CONFIG(shortcut)
        menu->setTitle(QCoreApplication::translate("MainWindow", "File", nullptr));
#if QT_CONFIG(tooltip)
        menu_2->setToolTip(QString());
#endif // QT_CONFIG(tooltip)
        menu_2->setTitle(QCoreApplication::translate("MainWindow", "Help", nullptr));
    } // retranslateUi

};

namespace Ui {
    // Adds nothing to the base class. The namespace lets the form share the name MainWindow with
    // the application's own window class, which is a separate type outside Ui.
    class MainWindow: public Ui_MainWindow {};
} // namespace Ui

QT_END_NAMESPACE

#endif // UI_MAINWINDOW_H
