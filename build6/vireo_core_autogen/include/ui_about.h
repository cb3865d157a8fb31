/********************************************************************************
** Form generated from reading UI file 'about.ui'
**
** Created by: Qt User Interface Compiler version 6.4.2
**
** WARNING! All changes made in this file will be lost when recompiling UI file!
********************************************************************************/

#ifndef UI_ABOUT_H
#define UI_ABOUT_H

#include <QtCore/QLocale>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTextBrowser>
#include <QtWidgets/QVBoxLayout>

// Builds an About dialog of fixed size: two picture labels stacked on the left, and on the right a
// version row above a text browser with credits and links. A dialog passes itself to setupUi(),
// which creates the widgets, nests the layouts, calls retranslateUi() for the texts and last
// connects slots by name. The member pointers hold nothing usable until setupUi() has run, so it
// must come before retranslateUi() and before other use of them. The dialog becomes the parent of
// the widgets and deletes them; this class deletes nothing.
QT_BEGIN_NAMESPACE

class Ui_About
{
public:
    // Sits outside the layouts at a fixed position, and its text is empty until other code sets
    // it.
    QLabel *is_beta;
    QGridLayout *gridLayout_2;
    QVBoxLayout *verticalLayout;
    QLabel *label_3;
    QLabel *label;
    QGridLayout *gridLayout;
    QLabel *versionLabel;
    // Holds the version value itself; versionLabel beside it holds only the caption.
    QLabel *version;
    QTextBrowser *textBrowser;

    void setupUi(QDialog *About)
    {
        // Keeps an object name the caller has already set. The name matters to style sheets and to
        // lookups by name.
        if (About->objectName().isEmpty())
            About->setObjectName("About");
        // Blocks input to the application's other windows while the dialog is open. Modality has
        // to be set before the dialog is shown, because a change on a visible window waits until
        // it is hidden and shown again.
        About->setWindowModality(Qt::ApplicationModal);
        About->resize(580, 170);
        QSizePolicy sizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        sizePolicy.setHorizontalStretch(0);
        sizePolicy.setVerticalStretch(0);
        // A newly built policy has the height-for-width flag off, so the dialog's own flag is
        // copied in before the policy replaces the old one.
        sizePolicy.setHeightForWidth(About->sizePolicy().hasHeightForWidth());
        About->setSizePolicy(sizePolicy);
        About->setMinimumSize(QSize(580, 170));
        // Maximum equals minimum, so the user cannot resize the dialog. A longer text or an extra
        // row has to fit into 580 x 170, or both limits and the resize() above must change
        // together.
        About->setMaximumSize(QSize(580, 170));
        About->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        is_beta = new QLabel(About);
        is_beta->setObjectName("is_beta");
        // Absolute geometry works here because the label is not added to a layout. It covers x 9
        // to 24 and y 60 to 75 and does not move if the layouts change.
        is_beta->setGeometry(QRect(9, 60, 16, 16));
        gridLayout_2 = new QGridLayout(About);
        gridLayout_2->setObjectName("gridLayout_2");
        // Created without a parent; addLayout() below hands it to gridLayout_2, which then owns
        // it.
        verticalLayout = new QVBoxLayout();
        verticalLayout->setObjectName("verticalLayout");
        label_3 = new QLabel(About);
        label_3->setObjectName("label_3");
        // The same policy object is reused, with only this flag refreshed for each label.
        // setSizePolicy() stores a copy, so the dialog's policy set earlier is not affected.
        sizePolicy.setHeightForWidth(label_3->sizePolicy().hasHeightForWidth());
        label_3->setSizePolicy(sizePolicy);
        label_3->setMinimumSize(QSize(160, 50));
        label_3->setMaximumSize(QSize(160, 50));
        // The picture is a style sheet background from the Qt resources, which adds nothing to the
        // label's size hint. The fixed 160 x 50 size above is what gives it room.
        label_3->setStyleSheet(QString::fromUtf8("background-image: url(:/hvn_logo.png);"));

        verticalLayout->addWidget(label_3);

        label = new QLabel(About);
        label->setObjectName("label");
        sizePolicy.setHeightForWidth(label->sizePolicy().hasHeightForWidth());
        label->setSizePolicy(sizePolicy);
        label->setMinimumSize(QSize(160, 61));
        label->setMaximumSize(QSize(160, 61));
        label->setStyleSheet(QString::fromUtf8("background-image: url(:/korvel-team-logo.png);"));

        verticalLayout->addWidget(label);


        gridLayout_2->addLayout(verticalLayout, 0, 0, 1, 1);

        gridLayout = new QGridLayout();
        gridLayout->setObjectName("gridLayout");
        versionLabel = new QLabel(About);
        versionLabel->setObjectName("versionLabel");
        versionLabel->setMinimumSize(QSize(0, 20));
        // 16777215 is Qt's QWIDGETSIZE_MAX, so the width is unlimited and only the height is held
        // at 20.
        versionLabel->setMaximumSize(QSize(16777215, 20));

        gridLayout->addWidget(versionLabel, 0, 0, 1, 1);

        version = new QLabel(About);
        version->setObjectName("version");
        version->setMinimumSize(QSize(281, 20));
        version->setMaximumSize(QSize(281, 20));

        gridLayout->addWidget(version, 0, 1, 1, 1);

        textBrowser = new QTextBrowser(About);
        textBrowser->setObjectName("textBrowser");
        textBrowser->setEnabled(true);
        textBrowser->setMinimumSize(QSize(0, 105));
        textBrowser->setMaximumSize(QSize(16777215, 120));
        textBrowser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        textBrowser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Links react to the mouse but not to the keyboard, since LinksAccessibleByKeyboard is
        // left out; text can be selected with both.
        textBrowser->setTextInteractionFlags(Qt::LinksAccessibleByMouse|Qt::TextSelectableByKeyboard|Qt::TextSelectableByMouse);
        // Hands links whose scheme is neither file nor qrc, such as web and mail links, to the
        // desktop's default program instead of loading them in the browser widget.
        textBrowser->setOpenExternalLinks(true);
        textBrowser->setOpenLinks(true);

        gridLayout->addWidget(textBrowser, 1, 0, 1, 2);


        gridLayout_2->addLayout(gridLayout, 0, 1, 1, 1);


        // Must follow the creation of the widgets, as it dereferences the member pointers.
        retranslateUi(About);

        // Looks for slots on the dialog named on_<objectName>_<signal>, so it runs after the
        // children exist and have their names. Renaming an object silently drops such a
        // connection.
        QMetaObject::connectSlotsByName(About);
    } // setupUi

    // Sets the texts from the translator installed at the time of the call, so it can be called
    // again after a language change. It also clears is_beta and version, so the caller must fill
    // those two again afterwards.
    void retranslateUi(QDialog *About)
    {
        About->setWindowTitle(QCoreApplication::translate("About", "Vireo-Updater :: About", nullptr));
        is_beta->setText(QString());
#if QT_CONFIG(tooltip)
        label_3->setToolTip(QCoreApplication::translate("About", "<html><head/><body><p>More info at <a href=\"https://www.halvane-studio.com/\"><span style=\" text-decoration: underline; color:#0000ff;\">https://www.halvane-studio.com/</span></a></p></body></html>", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(whatsthis)
        label_3->setWhatsThis(QString());
#endif // QT_CONFIG(whatsthis)
        label_3->setText(QString());
#if QT_CONFIG(tooltip)
        label->setToolTip(QCoreApplication::translate("About", "<html><head/><body><p>More info at <a href=\"https://korvel-team.org/\"><span style=\" text-decoration: underline; color:#0000ff;\">https://korvel-team.org/</span></a></p></body></html>", nullptr));
#endif // QT_CONFIG(tooltip)
#if QT_CONFIG(whatsthis)
        label->setWhatsThis(QString());
#endif // QT_CONFIG(whatsthis)
        label->setText(QString());
        versionLabel->setText(QCoreApplication::translate("About", "Vireo-Updater ver.: ", nullptr));
        version->setText(QString());
        // The adjacent literals join into one string, even where a split falls inside a style name
        // such as "-qt" and "-block-indent". That whole string is the translation key: changing
        // one character makes existing translations miss, and the source text is shown instead.
        textBrowser->setHtml(QCoreApplication::translate("About", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
"<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
"p, li { white-space: pre-wrap; }\n"
"</style></head><body style=\" font-size:8pt; font-weight:400; font-style:normal;\">\n"
"<p align=\"center\" style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-size:8pt;\">Official site of project Vireo-Package (</span><a href=\"https://vireo-packages.net/\"><span style=\" font-size:8pt; text-decoration: underline; color:#0000ff;\">https://vireo-packages.net/</span></a><span style=\" font-size:8pt;\">)</span></p>\n"
"<p align=\"center\" style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;\"><br /></p>\n"
"<p align=\"center\" style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt"
                        "-block-indent:0; text-indent:0px;\"><span style=\" font-size:8pt;\">Made by the Halvane studio (</span><a href=\"https://www.halvane-studio.com/\"><span style=\" font-size:8pt; text-decoration: underline; color:#0000ff;\">https://www.halvane-studio.com/</span></a><span style=\" font-size:8pt;\">)</span></p>\n"
"<p align=\"center\" style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-size:8pt;\">&amp;</span></p>\n"
"<p align=\"center\" style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-size:8pt;\">the VA Korvel team (</span><a href=\"https://korvel-team.org/\"><span style=\" font-size:8pt; text-decoration: underline; color:#0000ff;\">https://korvel-team.org/</span></a><span style=\" font-size:8pt;\">)</span></p>\n"
"<p align=\"center\" style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-"
                        "block-indent:0; text-indent:0px; font-size:8pt;\"><br /></p>\n"
"<p align=\"center\" style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-size:8pt;\">***</span></p>\n"
"<p align=\"center\" style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\"><span style=\" font-size:8pt;\">Programming: Korvel team developers (</span><a href=\"mailto:dev@korvel-team.org\"><span style=\" font-size:8pt; text-decoration: underline; color:#0000ff;\">dev@korvel-team.org</span></a><span style=\" font-size:8pt;\">)</span></p>\n"
"<p align=\"center\" style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:8pt;\"><br /></p>\n"
"<p align=\"center\" style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-size:"
                        "8pt;\"><br /></p></body></html>", nullptr));
    } // retranslateUi

};

namespace Ui {
    // The empty subclass gives the form the name Ui::About, so a dialog class may itself be called
    // About without a clash.
    class About: public Ui_About {};
} // namespace Ui

QT_END_NAMESPACE

#endif // UI_ABOUT_H
