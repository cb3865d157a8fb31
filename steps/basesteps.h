#pragma once

#include "packageentry.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class NetReply;

namespace Ui {
class MainWindow;
}

// Common base of the two long-running operations: the main window's widgets they report to,
// the target folder and the per-file records. Never shown; it is only a signal and slot endpoint.
class BaseSteps : public QWidget
{
    Q_OBJECT

public:
    // The record type lives in the GUI-free engine; the steps know it by its nested name.
    using PackageEntry = ::PackageEntry;

    BaseSteps(QWidget *parent, Ui::MainWindow *ui);
    ~BaseSteps() override;

    void SetMessage(const QString &message);
    // Lines of the message list, where names from the server appear: shown as printableText
    // makes them, so that none can read backwards or break its line.
    void addMessages(const QStringList &messages);
    void InitProgBar(int minimum, int maximum, int value, int step);
    void StepProgBar();
    void SetValProgBar(int value);

protected:
    // "Error : <status code> - <reason phrase>.", preceded by a line of its own when the reply
    // was given up because the server sent nothing for the transfer timeout.
    void reportFailedDownload(const NetReply *reply);

    QWidget *parentWidget;
    Ui::MainWindow *ui;
    QString separator;
    QString targetFolder;
    QVector<PackageEntry> entries;
    int progStep = 0;
    int progValue = 0;
};
