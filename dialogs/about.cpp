#include "about.h"

#include "ui_about.h"
#include "version.h"

#include <QEvent>

About::About(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::About)
{
    ui->setupUi(this);
    showVersion();
}

About::~About()
{
    delete ui;
}

void About::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        // The form only holds placeholders for the version line; keep the real one.
        showVersion();
    }
}

void About::showVersion()
{
    ui->versionLabel->setText(tr("Vireo-Updater") + tr(" Ver.: "));
    ui->version->setText(VERSION);
}
