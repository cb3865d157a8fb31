/*
 * Runs index and update cycles against a MainWindow by pressing its buttons and reading its
 * widgets, which are found by object name. Settings are stored before the window is built; after
 * that, a run is a button press followed by a wait for "PrevButton" to be enabled again. The
 * methods that return messages share the counter seenMessages, so each batch of new lines is
 * handed out once. Helpers that take names or a column read the table as it stands, so they need
 * an index run first.
 */
#include "appharness.h"

#include "downloadretry.h"
#include "mainwindow.h"
#include "requestpolicy.h"
#include "settingskeys.h"
#include "testprofile.h"

#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QtTest>

AppHarness::AppHarness(const QString &serverBase, const QString &targetFolder)
{
    {
        // The block ends this QSettings object, whose destructor writes pending changes, before
        // the window is built.
        QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
        settings.setValue(SettingsKeys::Server2, serverBase);
        settings.setValue(SettingsKeys::ServerActive, 2);
        // One server, the test's own: server 1, the built-in one, lies outside the machine.
        settings.setValue(SettingsKeys::UseOtherServers, false);
        settings.setValue(SettingsKeys::FolderName, targetFolder);
    }
    mainWindow = std::make_unique<MainWindow>();
    mainWindow->show();
    // Lines present right after start-up count as seen, so newMessages() begins with the first
    // run.
    seenMessages = messageList()->count();
}

AppHarness::~AppHarness() = default;

void AppHarness::useOtherServers(const QStringList &servers)
{
    QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    // Server 2 is left out because it holds the test's own address from the constructor.
    const char *const keys[] = {SettingsKeys::DefaultServer, SettingsKeys::Server3, SettingsKeys::Server4};
    for (int i = 0; i < servers.size(); ++i)
        settings.setValue(keys[i], servers.at(i));
    settings.setValue(SettingsKeys::UseOtherServers, true);
}

void AppHarness::prepareUpdateRuns()
{
    // Clearing comes first, or it would remove the value stored next; for the same reason this
    // belongs before the constructor, which stores the server and folder.
    TestProfile::clearSettings();
    QSettings(SettingsKeys::Organisation, SettingsKeys::Application).setValue(SettingsKeys::DownloadsAtOnce, 1);
    RequestPolicy::setTransferTimeout(std::chrono::milliseconds(30000));
    DownloadRetry::setBackoffUnit(std::chrono::milliseconds(5));
}

QTableWidget *AppHarness::table() const
{
    return mainWindow->findChild<QTableWidget *>("tableWidget");
}

QListWidget *AppHarness::messageList() const
{
    return mainWindow->findChild<QListWidget *>("listWidget");
}

QPushButton *AppHarness::button(const char *objectName) const
{
    return mainWindow->findChild<QPushButton *>(QLatin1String(objectName));
}

QStringList AppHarness::messages() const
{
    QStringList lines;
    for (int row = 0; row < messageList()->count(); ++row)
        lines << messageList()->item(row)->text();
    return lines;
}

QStringList AppHarness::newMessages()
{
    const QStringList all = messages();
    // With 3 lines seen and 5 in the list, mid(3) gives the last two and the counter moves to 5.
    const QStringList fresh = all.mid(seenMessages);
    seenMessages = all.size();
    return fresh;
}

bool AppHarness::waitForIndexEnd(int timeoutMs)
{
    // qWaitFor tests the condition before it processes events, so the press must already have
    // disabled the button, or the wait ends at once.
    return QTest::qWaitFor([this] { return button("PrevButton")->isEnabled(); }, timeoutMs);
}

QStringList AppHarness::newUpdateMessages()
{
    QStringList update;
    // This one call marks the lines of the following index run as seen too, although they are
    // dropped here.
    for (const QString &line : newMessages()) {
        if (line.startsWith(QLatin1String("Downloading the index files")))
            break;
        update << line;
    }
    return update;
}

bool AppHarness::index(int timeoutMs)
{
    QTest::mousePress(button("PrevButton"), Qt::LeftButton);
    QTest::mouseRelease(button("PrevButton"), Qt::LeftButton);
    return waitForIndexEnd(timeoutMs);
}

void AppHarness::selectPackages(const QStringList &names)
{
    QTableWidget *tableWidget = table();
    tableWidget->clearSelection();
    for (int row = 0; row < tableWidget->rowCount(); ++row) {
        // An empty list short-circuits the test, so every row is selected without reading its
        // name; listed names that match no row are ignored.
        if (!names.isEmpty() && !names.contains(tableWidget->item(row, 1)->text()))
            continue;
        // Select without Clear adds the row to those already chosen, which is why the old
        // selection is cleared before the loop.
        tableWidget->selectionModel()->select(tableWidget->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

bool AppHarness::update(int timeoutMs)
{
    QTest::mousePress(button("NextButton"), Qt::LeftButton);
    QTest::mouseRelease(button("NextButton"), Qt::LeftButton);
    // The update ends by starting an index run, which enables "Index" again at its end.
    return waitForIndexEnd(timeoutMs);
}

QStringList AppHarness::indexAndUpdate(const QStringList &names)
{
    if (!index())
        return {"index did not end"};
    selectPackages(names);
    return updateSelected();
}

QStringList AppHarness::updateSelected()
{
    // Discards what earlier runs left unread, so that the result holds lines of this update only.
    newMessages();
    if (!update())
        return {"update did not end"};
    return newUpdateMessages();
}

void AppHarness::verifyFullUpdate()
{
    // A failing QVERIFY2 returns from this method only; callers that must stop as well can wrap
    // the call in CHECKED.
    QVERIFY2(index(), qPrintable(messages().join('\n')));
    selectPackages();
    QVERIFY2(update(), qPrintable(messages().join('\n')));
    QVERIFY2(messages().contains(QStringLiteral("Updating process is successfully done!")),
             qPrintable(messages().join('\n')));
}

QStringList AppHarness::column(int column) const
{
    QStringList texts;
    for (int row = 0; row < table()->rowCount(); ++row) {
        QTableWidgetItem *item = table()->item(row, column);
        // A cell without an item becomes an empty string, which keeps list positions equal to row
        // numbers.
        texts << (item ? item->text() : QString());
    }
    return texts;
}

// Takes the first row whose column 1 equals the name; an unknown name and an empty cell both give
// an empty string.
QString AppHarness::cell(const QString &name, int column) const
{
    for (int row = 0; row < table()->rowCount(); ++row)
        if (table()->item(row, 1) && table()->item(row, 1)->text() == name)
            return table()->item(row, column) ? table()->item(row, column)->text() : QString();
    return QString();
}
