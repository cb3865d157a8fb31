/*
 * Builds a small modal login form in code and returns what was typed. ask() runs the whole cycle:
 * it creates the dialog, waits for an answer and reads the fields through login() before the
 * dialog is destroyed.
 */
#include "proxycredentials.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

ProxyCredentials::ProxyCredentials(const QString &proxy, QWidget *parent)
    : QDialog(parent), user(new QLineEdit(this)), password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("ProxyCredentials"));
    setWindowTitle(tr("Proxy Authentication"));
    user->setObjectName(QStringLiteral("user"));
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);

    // Created without a parent; addLayout() below hands it to the dialog's layout.
    auto *fields = new QFormLayout;
    fields->addRow(tr("User:"), user);
    fields->addRow(tr("Password:"), password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    auto *question = new QLabel(tr("The proxy %1 asks for a user name and password.").arg(proxy), this);
    // Keeps markup in the proxy's name from being rendered as rich text.
    question->setTextFormat(Qt::PlainText);
    layout->addWidget(question);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

RequestPolicy::ProxyLogin ProxyCredentials::login() const
{
    return {user->text(), password->text()};
}

std::optional<RequestPolicy::ProxyLogin> ProxyCredentials::ask(const QString &proxy)
{
    ProxyCredentials dialog(proxy, QApplication::activeWindow());
    // Cancelling gives no value at all, which differs from accepting with both fields empty.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.login();
}
