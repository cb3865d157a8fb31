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
    // Stores `serverBase` (ending in "/") as server 2, makes it active, uses no other server and
    // sets the target folder, then opens the main window.
    AppHarness(const QString &serverBase, const QString &targetFolder);
    ~AppHarness();

    // For the next runs: stores `servers` (base addresses, at most three) as servers 1, 3 and 4,
    // in this order, and lets the other servers take over and share the files.
    void useOtherServers(const QStringList &servers);

    // What tests of update runs start from: no stored settings but one download at a time (so
    // that requests and messages come one file after another), the usual transfer timeout, and
    // retries after milliseconds instead of seconds.
    static void prepareUpdateRuns();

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
    // Presses "Index", selects the rows listed (every row when the list is empty) and updates
    // them: the messages of the update, or the one line "index did not end" or "update did not
    // end".
    QStringList indexAndUpdate(const QStringList &names = {});
    // After an index run, updates the rows selected now: the messages of the update, or the one
    // line "update did not end".
    QStringList updateSelected();
    // Indexes and updates every package; fails the test, showing every message, when a run does
    // not end or the update does not succeed.
    void verifyFullUpdate();

    // Row texts of a column, in table order.
    QStringList column(int column) const;
    QString cell(const QString &name, int column) const;

private:
    std::unique_ptr<MainWindow> mainWindow;
    int seenMessages = 0;
};
