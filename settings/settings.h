#pragma once

#include <QDialog>

class QEvent;

namespace Ui {
class Settings;
}

// Chooses the active package server and edits the addresses of servers 2 to 4. Everything it
// keeps lives in the settings store; loading also derives "curServer" and the index file names,
// which every later index or update run reads from the store.
class Settings : public QDialog
{
    Q_OBJECT

public:
    explicit Settings(QWidget *parent = nullptr);
    ~Settings() override;

    // Refills the widgets from the store, so edits that were never saved are dropped.
    void LoadSettings();
    void SaveSettings();

private slots:
    void OkSlot();
    void CancelSlot();

protected:
    void changeEvent(QEvent *event) override;

private:
    Ui::Settings *ui;
};
