/*
 * Writes the messages and progress of the steps to the main window. SetMessage() and
 * reportFailedDownload() both end in addMessages(), so their lines pass through printableText()
 * too. InitProgBar() sets the value and the step size from which StepProgBar() counts on.
 */
#include "basesteps.h"

#include "printabletext.h"
#include "requestpolicy.h"
#include "settingskeys.h"
#include "ui_mainwindow.h"

#include <QSettings>

// The base class gets no parent, so `parent` is only remembered and does not delete this object.
BaseSteps::BaseSteps(QWidget *parent, Ui::MainWindow *ui)
    : QWidget(nullptr), parentWidget(parent), ui(ui), separator(QStringLiteral("/"))
{
    QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    targetFolder = settings.value(SettingsKeys::FolderName).toString();
}

BaseSteps::~BaseSteps() = default;

void BaseSteps::SetMessage(const QString &message)
{
    addMessages({message});
}

void BaseSteps::addMessages(const QStringList &messages)
{
    QStringList shown;
    shown.reserve(messages.size());
    for (const QString &message : messages)
        shown.append(printableText(message));
    ui->listWidget->addItems(shown);
    ui->listWidget->scrollToBottom();
}

void BaseSteps::InitProgBar(int minimum, int maximum, int value, int step)
{
    progStep = step;
    progValue = value;
    ui->progressBar->setRange(minimum, maximum);
    ui->progressBar->setValue(value);
}

void BaseSteps::StepProgBar()
{
    progValue += progStep;
    ui->progressBar->setValue(progValue);
}

void BaseSteps::SetValProgBar(int value)
{
    // Leaves progValue alone: the next StepProgBar() counts on from its own last value, not from
    // this one.
    ui->progressBar->setValue(value);
}

void BaseSteps::reportFailedDownload(const NetReply *reply)
{
    for (const QString &line : RequestPolicy::failureLines(reply))
        SetMessage(line);
}
