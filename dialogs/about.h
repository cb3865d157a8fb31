#pragma once

#include <QDialog>

class QEvent;

namespace Ui {
class About;
}

// Fixed-size box with the program's name and version, the makers' logos and links.
class About : public QDialog
{
    Q_OBJECT

public:
    explicit About(QWidget *parent = nullptr);
    ~About() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void showVersion();

    Ui::About *ui;
};
