/********************************************************************************
** Form generated from reading UI file 'packageadditionalinfo.ui'
**
** Created by: Qt User Interface Compiler version 6.4.2
**
** WARNING! All changes made in this file will be lost when recompiling UI file!
********************************************************************************/

#ifndef UI_PACKAGEADDITIONALINFO_H
#define UI_PACKAGEADDITIONALINFO_H

#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QTextBrowser>

// Builds a resizable dialog that shows package information in a text browser, with a caption above
// and an OK button below. setupUi() creates and lays out the widgets, fills in the fixed texts
// through retranslateUi(), and wires the button to close the dialog. The browser receives only a
// tooltip and help text here, so its content has to be set by the code using the form, after
// setupUi().
QT_BEGIN_NAMESPACE

class Ui_PackageAdditionalInfo
{
public:
    QGridLayout *gridLayout_2;
    QGridLayout *gridLayout;
    QLabel *label;
    QTextBrowser *textBrowser;
    QSpacerItem *horizontalSpacer;
    QPushButton *pushButton;

    void setupUi(QDialog *PackageAdditionalInfo)
    {
        if (PackageAdditionalInfo->objectName().isEmpty())
            PackageAdditionalInfo->setObjectName("PackageAdditionalInfo");
        // Blocks only the parent window and its ancestors, not the whole application; without a
        // parent there is nothing of that kind to block.
        PackageAdditionalInfo->setWindowModality(Qt::WindowModal);
        PackageAdditionalInfo->resize(582, 500);
        // Leaves room for the browser's own minimum of 550 x 400 plus the caption, the button row
        // and the margins. Raise both together if the browser needs more.
        PackageAdditionalInfo->setMinimumSize(QSize(580, 500));
        PackageAdditionalInfo->setMaximumSize(QSize(10000, 10000));
        PackageAdditionalInfo->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        gridLayout_2 = new QGridLayout(PackageAdditionalInfo);
        gridLayout_2->setObjectName("gridLayout_2");
        gridLayout = new QGridLayout();
        gridLayout->setObjectName("gridLayout");
        label = new QLabel(PackageAdditionalInfo);
        label->setObjectName("label");

        gridLayout->addWidget(label, 0, 0, 1, 1);

        textBrowser = new QTextBrowser(PackageAdditionalInfo);
        textBrowser->setObjectName("textBrowser");
        textBrowser->setMinimumSize(QSize(550, 400));
        // Links can be reached by keyboard as well as mouse. No editing flag is included, so the
        // text stays read-only.
        textBrowser->setTextInteractionFlags(Qt::LinksAccessibleByKeyboard|Qt::LinksAccessibleByMouse|Qt::TextSelectableByKeyboard|Qt::TextSelectableByMouse);
        textBrowser->setOpenExternalLinks(true);
        textBrowser->setOpenLinks(true);

        // Spans both columns, so the browser covers the width of the spacer and the button beneath
        // it.
        gridLayout->addWidget(textBrowser, 1, 0, 1, 2);

        // Takes up the spare width of the bottom row and so keeps the button at the right edge
        // when the dialog grows. The layout owns it once it is added.
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);

        gridLayout->addItem(horizontalSpacer, 2, 0, 1, 1);

        pushButton = new QPushButton(PackageAdditionalInfo);
        pushButton->setObjectName("pushButton");

        gridLayout->addWidget(pushButton, 2, 1, 1, 1);


        gridLayout_2->addLayout(gridLayout, 0, 0, 1, 1);


        retranslateUi(PackageAdditionalInfo);
        // pressed() fires when the button goes down, so the dialog closes before the release. The
        // SIGNAL/SLOT strings are matched at run time: a misspelt name compiles and only gives a
        // warning when run.
        QObject::connect(pushButton, SIGNAL(pressed()), PackageAdditionalInfo, SLOT(close()));

        QMetaObject::connectSlotsByName(PackageAdditionalInfo);
    } // setupUi

    // Leaves the browser's content alone, so a repeat call after a language change keeps the
    // information on display.
    void retranslateUi(QDialog *PackageAdditionalInfo)
    {
        PackageAdditionalInfo->setWindowTitle(QCoreApplication::translate("PackageAdditionalInfo", "Vireo-Updater :: Info", nullptr));
        label->setText(QCoreApplication::translate("PackageAdditionalInfo", "Info about the selected Vireo Package:", nullptr));
#if QT_CONFIG(tooltip)
        textBrowser->setToolTip(QCoreApplication::translate("PackageAdditionalInfo", "Info about the selected Vireo Package", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(whatsthis)
        textBrowser->setWhatsThis(QString());
#endif // QT_CONFIG(whatsthis)
#if QT_CONFIG(tooltip)
        pushButton->setToolTip(QCoreApplication::translate("PackageAdditionalInfo", "Click to close the window", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(whatsthis)
        pushButton->setWhatsThis(QString());
#endif // QT_CONFIG(whatsthis)
        pushButton->setText(QCoreApplication::translate("PackageAdditionalInfo", "OK", nullptr));
    } // retranslateUi

};

namespace Ui {
    class PackageAdditionalInfo: public Ui_PackageAdditionalInfo {};
} // namespace Ui

QT_END_NAMESPACE

#endif // UI_PACKAGEADDITIONALINFO_H
