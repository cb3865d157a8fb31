/********************************************************************************
** Form generated from reading UI file 'settings.ui'
**
** Created by: Qt User Interface Compiler version 6.4.2
**
** WARNING! All changes made in this file will be lost when recompiling UI file!
********************************************************************************/

#ifndef UI_SETTINGS_H
#define UI_SETTINGS_H

#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>

// Builds a settings dialog with three tabs, for the server, the language and the download limits,
// above a Cancel and an OK button. setupUi() creates each page, puts its check boxes into button
// groups where one choice excludes the others, and leaves the tab titles empty until
// retranslateUi() supplies them. It loads and stores no settings: the code using the form has to
// fill the fields after setupUi() and read them back. The two buttons get no explicit connection
// here, so their effect depends on slots found by name or connected elsewhere.
QT_BEGIN_NAMESPACE

class Ui_Settings
{
public:
    // The outer layout fits gridLayout to the dialog; gridLayout holds the tabs and the button
    // row.
    QGridLayout *gridLayout_5;
    QGridLayout *gridLayout;
    QTabWidget *tabWidget;
    QWidget *tab;
    // A plain container that carries the page's grid. The page itself has no layout, so the
    // container's fixed geometry decides where the fields go.
    QWidget *layoutWidget;
    QGridLayout *gridLayout_2;
    QLabel *label;
    QLineEdit *server1;
    QCheckBox *checkBox_1;
    QLabel *label_2;
    QLineEdit *server2;
    QCheckBox *checkBox_2;
    QLabel *label_3;
    QLineEdit *server3;
    QCheckBox *checkBox_3;
    QLabel *label_4;
    QLineEdit *server4;
    QCheckBox *checkBox_4;
    QWidget *tab_2;
    QWidget *layoutWidget1;
    QGridLayout *gridLayout_4;
    QCheckBox *checkRus;
    QCheckBox *checkEng;
    QWidget *tab_3;
    QWidget *layoutWidget2;
    QGridLayout *gridLayout_6;
    QLabel *labelDownloadsAtOnce;
    QSpinBox *downloadsAtOnce;
    QLabel *labelDownloadRateLimit;
    QSpinBox *downloadRateLimit;
    QSpacerItem *horizontalSpacer;
    QPushButton *CancelButton;
    QPushButton *OkButton;
    // Button groups are not visible and do not own their buttons. They only keep the check boxes
    // exclusive and are deleted with the dialog.
    QButtonGroup *CheckGroup;
    QButtonGroup *LangGroup;

    void setupUi(QDialog *Settings)
    {
        if (Settings->objectName().isEmpty())
            Settings->setObjectName("Settings");
        // Blocks the parent window while the settings are open, and must be set before the dialog
        // is shown to take effect.
        Settings->setWindowModality(Qt::WindowModal);
        Settings->resize(560, 230);
        Settings->setMinimumSize(QSize(560, 230));
        // One pixel wider than the minimum, so the width can vary between 560 and 561 while the
        // height is fixed at 230. A further row on a page would need larger limits here.
        Settings->setMaximumSize(QSize(561, 230));
        Settings->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        gridLayout_5 = new QGridLayout(Settings);
        gridLayout_5->setObjectName("gridLayout_5");
        gridLayout = new QGridLayout();
        gridLayout->setObjectName("gridLayout");
        tabWidget = new QTabWidget(Settings);
        tabWidget->setObjectName("tabWidget");
        tabWidget->setMinimumSize(QSize(530, 162));
        // Pages are created without a parent; addTab() below places each one inside the tab
        // widget, which then takes care of it.
        tab = new QWidget();
        tab->setObjectName("tab");
        tab->setMinimumSize(QSize(525, 133));
        layoutWidget = new QWidget(tab);
        layoutWidget->setObjectName("layoutWidget");
        // Ends at x = 10 + 511 = 521 and y = 9 + 121 = 130, just inside the page minimum of 525 x
        // 133. Because the geometry is absolute, a fifth server row would have to share the same
        // 121 pixels unless this is enlarged.
        layoutWidget->setGeometry(QRect(10, 9, 511, 121));
        gridLayout_2 = new QGridLayout(layoutWidget);
        gridLayout_2->setSpacing(6);
        gridLayout_2->setObjectName("gridLayout_2");
        gridLayout_2->setContentsMargins(0, 0, 0, 0);
        label = new QLabel(layoutWidget);
        label->setObjectName("label");

        gridLayout_2->addWidget(label, 0, 0, 1, 1);

        server1 = new QLineEdit(layoutWidget);
        server1->setObjectName("server1");
        // The user can neither focus nor edit the first address, while code can still fill it with
        // setText(). Its check box stays enabled, so this server can still be chosen.
        server1->setEnabled(false);
        server1->setReadOnly(true);

        gridLayout_2->addWidget(server1, 0, 1, 1, 1);

        checkBox_1 = new QCheckBox(layoutWidget);
        // A QButtonGroup is exclusive by default, so these check boxes act like radio buttons:
        // ticking one unticks the previous one, and clicking the ticked one does not clear it.
        // None is ticked here, so the group has no checked button until other code or the user
        // selects one.
        CheckGroup = new QButtonGroup(Settings);
        CheckGroup->setObjectName("CheckGroup");
        CheckGroup->addButton(checkBox_1);
        checkBox_1->setObjectName("checkBox_1");

        gridLayout_2->addWidget(checkBox_1, 0, 2, 1, 1);

        label_2 = new QLabel(layoutWidget);
        label_2->setObjectName("label_2");

        gridLayout_2->addWidget(label_2, 1, 0, 1, 1);

        server2 = new QLineEdit(layoutWidget);
        // Unlike server1, this field and the two after it stay editable. No validator is set, so
        // whoever reads the text must cope with empty or malformed addresses.
        server2->setObjectName("server2");

        gridLayout_2->addWidget(server2, 1, 1, 1, 1);

        checkBox_2 = new QCheckBox(layoutWidget);
        CheckGroup->addButton(checkBox_2);
        checkBox_2->setObjectName("checkBox_2");

        gridLayout_2->addWidget(checkBox_2, 1, 2, 1, 1);

        label_3 = new QLabel(layoutWidget);
        label_3->setObjectName("label_3");

        gridLayout_2->addWidget(label_3, 2, 0, 1, 1);

        server3 = new QLineEdit(layoutWidget);
        server3->setObjectName("server3");

        gridLayout_2->addWidget(server3, 2, 1, 1, 1);

        checkBox_3 = new QCheckBox(layoutWidget);
        CheckGroup->addButton(checkBox_3);
        checkBox_3->setObjectName("checkBox_3");

        gridLayout_2->addWidget(checkBox_3, 2, 2, 1, 1);

        label_4 = new QLabel(layoutWidget);
        label_4->setObjectName("label_4");

        gridLayout_2->addWidget(label_4, 3, 0, 1, 1);

        server4 = new QLineEdit(layoutWidget);
        server4->setObjectName("server4");

        gridLayout_2->addWidget(server4, 3, 1, 1, 1);

        checkBox_4 = new QCheckBox(layoutWidget);
        CheckGroup->addButton(checkBox_4);
        checkBox_4->setObjectName("checkBox_4");

        gridLayout_2->addWidget(checkBox_4, 3, 2, 1, 1);

        // The title is empty for now; retranslateUi() finds the page again with indexOf() and
        // names it.
        tabWidget->addTab(tab, QString());
        tab_2 = new QWidget();
        tab_2->setObjectName("tab_2");
        layoutWidget1 = new QWidget(tab_2);
        layoutWidget1->setObjectName("layoutWidget1");
        layoutWidget1->setGeometry(QRect(20, 10, 471, 51));
        gridLayout_4 = new QGridLayout(layoutWidget1);
        gridLayout_4->setObjectName("gridLayout_4");
        gridLayout_4->setContentsMargins(0, 0, 0, 0);
        checkRus = new QCheckBox(layoutWidget1);
        // A separate group, so choosing a language does not disturb the server choice. It is
        // created together with its first button and must exist before checkEng is added.
        LangGroup = new QButtonGroup(Settings);
        LangGroup->setObjectName("LangGroup");
        LangGroup->addButton(checkRus);
        checkRus->setObjectName("checkRus");

        gridLayout_4->addWidget(checkRus, 0, 0, 1, 1);

        checkEng = new QCheckBox(layoutWidget1);
        LangGroup->addButton(checkEng);
        checkEng->setObjectName("checkEng");

        gridLayout_4->addWidget(checkEng, 1, 0, 1, 1);

        tabWidget->addTab(tab_2, QString());
        tab_3 = new QWidget();
        tab_3->setObjectName("tab_3");
        layoutWidget2 = new QWidget(tab_3);
        layoutWidget2->setObjectName("layoutWidget2");
        // Two rows in 61 pixels; the page needs a taller container if more download options are
        // added.
        layoutWidget2->setGeometry(QRect(10, 9, 511, 61));
        gridLayout_6 = new QGridLayout(layoutWidget2);
        gridLayout_6->setObjectName("gridLayout_6");
        gridLayout_6->setContentsMargins(0, 0, 0, 0);
        labelDownloadsAtOnce = new QLabel(layoutWidget2);
        labelDownloadsAtOnce->setObjectName("labelDownloadsAtOnce");

        gridLayout_6->addWidget(labelDownloadsAtOnce, 0, 0, 1, 1);

        downloadsAtOnce = new QSpinBox(layoutWidget2);
        downloadsAtOnce->setObjectName("downloadsAtOnce");
        // The range is set before the value because a QSpinBox clamps to it: 20 would become 16
        // and 0 would become 1. The lower bound of 1 keeps the user from asking for no downloads
        // at all.
        downloadsAtOnce->setMinimum(1);
        downloadsAtOnce->setMaximum(16);
        // Only the form's starting value; a stored setting has to be applied after setupUi() to
        // replace it.
        downloadsAtOnce->setValue(6);

        gridLayout_6->addWidget(downloadsAtOnce, 0, 1, 1, 1);

        labelDownloadRateLimit = new QLabel(layoutWidget2);
        labelDownloadRateLimit->setObjectName("labelDownloadRateLimit");

        gridLayout_6->addWidget(labelDownloadRateLimit, 1, 0, 1, 1);

        downloadRateLimit = new QSpinBox(layoutWidget2);
        downloadRateLimit->setObjectName("downloadRateLimit");
        downloadRateLimit->setMinimum(0);
        // The default maximum of a QSpinBox is 99, so without this line a higher rate would be cut
        // to 99. No value is set, so the box starts at 0, which its tooltip describes as no limit.
        downloadRateLimit->setMaximum(1000000);

        gridLayout_6->addWidget(downloadRateLimit, 1, 1, 1, 1);

        tabWidget->addTab(tab_3, QString());

        // Spans the three columns that the row below divides among the spacer, Cancel and OK.
        gridLayout->addWidget(tabWidget, 0, 0, 1, 3);

        // Absorbs the spare width so that both buttons stay at the right.
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);

        gridLayout->addItem(horizontalSpacer, 1, 0, 1, 1);

        CancelButton = new QPushButton(Settings);
        CancelButton->setObjectName("CancelButton");

        gridLayout->addWidget(CancelButton, 1, 1, 1, 1);

        OkButton = new QPushButton(Settings);
        OkButton->setObjectName("OkButton");

        gridLayout->addWidget(OkButton, 1, 2, 1, 1);


        gridLayout_5->addLayout(gridLayout, 0, 0, 1, 1);


        // Needs the pages to be in the tab widget already, because their titles are set by looking
        // up each page's index.
        retranslateUi(Settings);

        // Makes the server page the one shown on opening, whichever page was current when the form
        // was designed.
        tabWidget->setCurrentIndex(0);


        // A dialog slot such as on_OkButton_clicked() is connected here by its name. The object
        // names set above are therefore part of the contract with the dialog class.
        QMetaObject::connectSlotsByName(Settings);
    } // setupUi

    // Changes captions, tooltips, tab titles and the rate suffix, but not the addresses, ticks or
    // numbers. It can be called again after a language change without losing what the user has
    // entered.
    void retranslateUi(QDialog *Settings)
    {
        Settings->setWindowTitle(QCoreApplication::translate("Settings", "Vireo-Updater :: Settings", nullptr));
#if QT_CONFIG(tooltip)
        tabWidget->setToolTip(QString());
#endif // QT_CONFIG(tooltip)
        label->setText(QCoreApplication::translate("Settings", "Server 1:", nullptr));
#if QT_CONFIG(tooltip)
        server1->setToolTip(QCoreApplication::translate("Settings", "Server address #1", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(tooltip)
        checkBox_1->setToolTip(QCoreApplication::translate("Settings", "The program will use the selected server", nullptr));
#endif // QT_CONFIG(tooltip)
        checkBox_1->setText(QCoreApplication::translate("Settings", "Use", nullptr));
        label_2->setText(QCoreApplication::translate("Settings", "Server 2:", nullptr));
#if QT_CONFIG(tooltip)
        server2->setToolTip(QCoreApplication::translate("Settings", "Server address #2", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(tooltip)
        checkBox_2->setToolTip(QCoreApplication::translate("Settings", "The program will use the selected server", nullptr));
#endif // QT_CONFIG(tooltip)
        checkBox_2->setText(QCoreApplication::translate("Settings", "Use", nullptr));
        label_3->setText(QCoreApplication::translate("Settings", "Server 3:", nullptr));
#if QT_CONFIG(tooltip)
        server3->setToolTip(QCoreApplication::translate("Settings", "Server address #3", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(tooltip)
        checkBox_3->setToolTip(QCoreApplication::translate("Settings", "The program will use the selected server", nullptr));
#endif // QT_CONFIG(tooltip)
        checkBox_3->setText(QCoreApplication::translate("Settings", "Use", nullptr));
        label_4->setText(QCoreApplication::translate("Settings", "Server 4:", nullptr));
#if QT_CONFIG(tooltip)
        server4->setToolTip(QCoreApplication::translate("Settings", "Server address #4", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(tooltip)
        checkBox_4->setToolTip(QCoreApplication::translate("Settings", "The program will use the selected server", nullptr));
#endif // QT_CONFIG(tooltip)
        checkBox_4->setText(QCoreApplication::translate("Settings", "Use", nullptr));
        // indexOf() ties the title to the page rather than to a position, so reordering the tabs
        // does not mix up their names.
        tabWidget->setTabText(tabWidget->indexOf(tab), QCoreApplication::translate("Settings", "Server", nullptr));
        // The octal escapes are UTF-8 bytes, which keep the source plain ASCII; translate() reads
        // its source text as UTF-8.
        checkRus->setText(QCoreApplication::translate("Settings", "\320\240\321\203\321\201\321\201\320\272\320\270\320\271", nullptr));
        checkEng->setText(QCoreApplication::translate("Settings", "English", nullptr));
        tabWidget->setTabText(tabWidget->indexOf(tab_2), QCoreApplication::translate("Settings", "Lang", nullptr));
        labelDownloadsAtOnce->setText(QCoreApplication::translate("Settings", "Downloads at once", nullptr));
#if QT_CONFIG(tooltip)
        downloadsAtOnce->setToolTip(QCoreApplication::translate("Settings", "How many files an update downloads at the same time", nullptr));
#endif // QT_CONFIG(tooltip)
        labelDownloadRateLimit->setText(QCoreApplication::translate("Settings", "Limit download rate", nullptr));
#if QT_CONFIG(tooltip)
        downloadRateLimit->setToolTip(QCoreApplication::translate("Settings", "Kilobytes per second for the whole update; 0 = no limit", nullptr));
#endif // QT_CONFIG(tooltip)
        // The suffix is display only: value() still returns the bare number, so 500 is shown as
        // "500 KB/s" and read as 500.
        downloadRateLimit->setSuffix(QCoreApplication::translate("Settings", " KB/s", nullptr));
        tabWidget->setTabText(tabWidget->indexOf(tab_3), QCoreApplication::translate("Settings", "Downloads", nullptr));
#if QT_CONFIG(tooltip)
        CancelButton->setToolTip(QCoreApplication::translate("Settings", "Click to cancel changes", nullptr));
#endif // QT_CONFIG(tooltip)
        CancelButton->setText(QCoreApplication::translate("Settings", "Cancel", nullptr));
#if QT_CONFIG(tooltip)
        OkButton->setToolTip(QCoreApplication::translate("Settings", "Click to save changes", nullptr));
#endif // QT_CONFIG(tooltip)
        OkButton->setText(QCoreApplication::translate("Settings", "OK", nullptr));
    } // retranslateUi

};

namespace Ui {
    // Lets a dialog class named Settings hold a Ui::Settings without the two names colliding.
    class Settings: public Ui_Settings {};
} // namespace Ui

QT_END_NAMESPACE

#endif // UI_SETTINGS_H
