#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class MainWindow;
class QTableWidget;
class QPushButton;
class QListWidget;

// Drives the real main window as a user would: a server and a target folder in the settings
// store, the buttons pressed, and the ends of runs awaited.
class AppHarness
{
public:
    // Stores `serverBase` (ending in "/") as server 2, makes it active and sets the target
    // folder, then opens the main window.
    AppHarness(const QString &serverBase, const QString &targetFolder);
    ~AppHarness();

    MainWindow *window() const { return mainWindow.get(); }
    QTableWidget *table() const;
    QListWidget *messageList() const;
    QPushButton *button(const char *objectName) const;

    QStringList messages() const;
    // Messages after the start-up lines and the ones already seen by earlier calls.
    QStringList newMessages();
    // The new messages of an update that has ended: those before the index run that follows it.
    QStringList newUpdateMessages();

    // Presses "Index" and waits until the run has ended ("Index" enabled again).
    bool index(int timeoutMs = 20000);
    // Selects the rows whose "Name" is listed (every row when the list is empty).
    void selectPackages(const QStringList &names = {});
    // Presses "Update" and waits for the update and the index run after it to end.
    bool update(int timeoutMs = 60000);
    bool waitForIndexEnd(int timeoutMs);

    // Row texts of a column, in table order.
    QStringList column(int column) const;
    QString cell(const QString &name, int column) const;

private:
    std::unique_ptr<MainWindow> mainWindow;
    int seenMessages = 0;
};
