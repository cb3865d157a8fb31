#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

// The program's run from its start to its end: one program at a time on the local index copies,
// then the main window until the user closes it.
class Launcher
{
    Q_DECLARE_TR_FUNCTIONS(Launcher)

public:
    // Tells the user that another program holds the local index copies; a message box on the
    // desktop unless replaced.
    using Notice = std::function<void(const QString &text)>;

    explicit Launcher(Notice alreadyRunning = showNotice);

    // Needs the application object; returns the process's exit code.
    int run();

private:
    static void showNotice(const QString &text);

    Notice alreadyRunning;
};
