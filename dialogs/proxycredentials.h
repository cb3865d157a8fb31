#pragma once

#include "requestpolicy.h"

#include <QDialog>

class QLineEdit;

// Asks for the user name and password a proxy wants. Nothing typed here is stored: the engine
// keeps the answer in memory for the session only.
class ProxyCredentials : public QDialog
{
    Q_OBJECT

public:
    explicit ProxyCredentials(const QString &proxy, QWidget *parent = nullptr);

    RequestPolicy::ProxyLogin login() const;

    // The provider the window program gives the engine: this dialog, over the active window.
    static std::optional<RequestPolicy::ProxyLogin> ask(const QString &proxy);

private:
    QLineEdit *user;
    QLineEdit *password;
};
