/*
 * Builds the main window and checks, through its widgets, menu actions and the settings store,
 * what a user would see and what a restart would find. init() gives every test a cleared store and
 * a fresh home folder, the two things tests could otherwise hand on to one another. Dialogs would
 * block a test, so a ScriptedChoosers object is handed to the window before the action that opens
 * them. Tests about index results start a OnePackageServer, run the index through an AppHarness,
 * change the target or the server and then look at whether "Update" is still offered.
 */
#include "appharness.h"
#include "collectionfixture.h"
#include "mainwindow.h"
#include "packageserver.h"
#include "settingskeys.h"
#include "testprofile.h"
#include "ui_mainwindow.h"
#include "version.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// QSettings cannot be copied, so returning it by value relies on the temporary being built
// directly in the caller. Settings objects for the same names share their data within the process,
// so a test reads what the window has just written.
QSettings store()
{
    return QSettings(SettingsKeys::Organisation, SettingsKeys::Application);
}

// Finds a descendant at any depth by object name and type. A renamed widget stops the whole
// program with its name in the output, where a null pointer would crash later without saying which
// widget was meant.
template <typename T>
T *child(QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

// Returns the lines from top to bottom, so that tests can compare order as well as text.
QStringList messages(QWidget *window)
{
    QStringList lines;
    auto *list = child<QListWidget>(window, "listWidget");
    for (int row = 0; row < list->count(); ++row)
        lines << list->item(row)->text();
    return lines;
}

// Records what the folder dialogs were asked and answers with prepared choices.
struct ScriptedChoosers
{
    // Left null, an answer plays the part of a cancelled dialog.
    QString fileAnswer;
    QString folderAnswer;
    // One flat list in the order of the calls: the file dialog adds three entries, the folder
    // dialog two and the warning two. A warning followed by a folder dialog therefore fills 0 and
    // 1 with title and text, 2 and 3 with caption and folder.
    QStringList asked;

    // The callbacks keep a pointer to this object, so it must stay alive and in place for as long
    // as the window may call them.
    MainWindow::Choosers make()
    {
        MainWindow::Choosers choosers;
        choosers.openFile = [this](QWidget *, const QString &caption, const QString &folder,
                                   const QString &filter) {
            asked << caption << folder << filter;
            return fileAnswer;
        };
        choosers.existingFolder = [this](QWidget *, const QString &caption, const QString &folder) {
            asked << caption << folder;
            return folderAnswer;
        };
        choosers.warning = [this](QWidget *, const QString &title, const QString &text) {
            asked << title << text;
        };
        return choosers;
    }
};

// Runs `inspect` on the popup menu that `open` brings up, then closes the menu.
QStringList popupActions(const std::function<void()> &open)
{
    QStringList seen;
    // The timer has to be set before the menu opens: it fires inside the event loop that the menu
    // runs, while open() has not yet returned. That also keeps the reference to `seen` valid.
    QTimer::singleShot(0, [&seen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // With no popup the list stays empty and the caller's comparison fails.
        if (!menu)
            return;
        // A plus marks an enabled action and a minus a disabled one, as in "Info-".
        for (QAction *action : menu->actions())
            seen << action->text() + (action->isEnabled() ? "+" : "-");
        // Ends the menu's event loop; without it open() would wait for a user.
        menu->close();
    });
    open();
    return seen;
}

// Begins with a slash and has none at the end, so it is appended to a folder name without a
// closing slash: "/A" becomes "/A/Resources/plugins/X-IvAp Resources/CSL".
const char CslSubPath[] = "/Resources/plugins/X-IvAp Resources/CSL";

// A server with one published package, for tests that run the index.
struct OnePackageServer : PackageServer
{
    OnePackageServer()
    {
        // A QVERIFY here would only leave the constructor and let the test go on without a server,
        // hence the hard stop.
        if (!start())
            qFatal("test server does not start");
        publishIndex({CollectionFixture::Package{"P", {{"model.obj", "abc"}}}});
    }
    // Counts requests for the main index file alone, which tells a real second index run from one
    // that merely refreshed the window.
    int indexRequests() const { return requestedPaths().count("/package/vireo-indexes.idx"); }
};

} // namespace

// QtTest calls the private slots by name: a slot ending in _data supplies the rows for its
// namesake, and init() runs again before each row.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Deletes the home folder with all it holds and creates it again, so it may only run where
    // QDir::homePath() leads to the test profile's own folder.
    void init()
    {
        TestProfile::clearSettings();
        QDir(QDir::homePath()).removeRecursively();
        QDir().mkpath(QDir::homePath());
    }

    // Follows one window from the first start to its end and a second one after it, to tell the
    // settings written at start from those written when the window goes.
    void startsOnEmptyStore()
    {
        {
            MainWindow window;
            QCOMPARE(window.pos(), QPoint(200, 200));
            QCOMPARE(window.size(), QSize(850, 615));
            QCOMPARE(messages(&window),
                     QStringList({"Vireo-Updater, Ver.:1.2.0+4f50f2f4b1f0",
                                  "Specify the X-Plane executable file location and click \"Index\"",
                                  "to determine files need to be updated."}));
            // The version is spelled out here and in the first message line above, so both have to
            // follow a change of VERSION.
            QCOMPARE(VERSION, QStringLiteral("1.2.0+4f50f2f4b1f0"));
            QCOMPARE(child<QLabel>(&window, "curPathLabel")->text(), QDir::homePath() + "/X-Plane/");
            QCOMPARE(child<QProgressBar>(&window, "progressBar")->value(), 0);

            // Read while the window still exists: these defaults must be in the store right after
            // the start.
            QSettings settings = store();
            QCOMPARE(settings.value("curServer").toString(), SettingsKeys::builtInServerAddress());
            QCOMPARE(settings.value("IndexFile").toString(), QStringLiteral("vireo-indexes.idx"));
            QCOMPARE(settings.value("IndexForDelFile").toString(),
                     QStringLiteral("vireo-indexes-for-delete.idx"));
            QCOMPARE(settings.value("lang").toString(), QStringLiteral("default"));
            // Starting the program must not write these keys. The position and size appear only
            // once the window has been destroyed, which is why the block ends before they are
            // read; the folder is still absent even then.
            for (const char *absent : {"serverActive", "pos", "size", "FolderName", "DefaultServer",
                                       "Server2", "Server3", "Server4"})
                QVERIFY2(!settings.contains(absent), absent);
            // The test screen is smaller than the window can be: only its smallest size fits it.
            window.move(120, 130);
            window.resize(850, 615);
        }
        QSettings settings = store();
        QCOMPARE(settings.value("pos").toPoint(), QPoint(120, 130));
        QCOMPARE(settings.value("size").toSize(), QSize(850, 615));
        QVERIFY(!settings.contains("FolderName"));

        // The second window must take its geometry from the store, not from the 200, 200 default.
        MainWindow again;
        QCOMPARE(again.pos(), QPoint(120, 130));
        QCOMPARE(again.size(), QSize(850, 615));
    }

    void layoutAfterStart()
    {
        MainWindow window;
        window.show();
        auto *table = child<QTableWidget>(&window, "tableWidget");
        QCOMPARE(table->columnCount(), 7);
        const QStringList headers{"#ID", "Name", "Info", "Version", "Size (MB)", "Status", "Code"};
        for (int column = 0; column < 7; ++column)
            QCOMPARE(table->horizontalHeaderItem(column)->text(), headers.at(column));
        // Column 6, "Code", is there for the program and not for the user.
        QVERIFY(table->isColumnHidden(6));
        QCOMPARE(table->columnWidth(1), 150);
        // Before an index run there is nothing to update and nothing to cancel, so "Index"
        // (PrevButton) is the only one of the three that can be pressed.
        QVERIFY(child<QPushButton>(&window, "PrevButton")->isEnabled());
        QVERIFY(!child<QPushButton>(&window, "NextButton")->isEnabled());
        QVERIFY(!child<QPushButton>(&window, "CancelButton")->isEnabled());
        QCOMPARE(window.minimumSize(), QSize(850, 615));
        // The extra room must go to other widgets: the logo box and the bottom box keep their 160
        // pixels in a window of 1200 by 900.
        window.resize(1200, 900);
        QCOMPARE(child<QWidget>(&window, "groupBoxLogo")->size(), QSize(160, 160));
        QCOMPARE(child<QWidget>(&window, "groupBox_2")->height(), 160);
    }

    // The part that is cut off starts at "Resources", so the slash before it stays:
    // "/Applications/X-Plane 11/Resources/plugins/X-IvAp Resources/CSL" is shown as
    // "/Applications/X-Plane 11/". The comparison is exact; another letter case or a closing slash
    // leaves the path as it was.
    void removeCslSpecifiedPath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CSL folder") << "/Applications/X-Plane 11/Resources/plugins/X-IvAp Resources/CSL"
                                    << "/Applications/X-Plane 11/";
        QTest::newRow("custom folder") << "/home/pilot/models" << "/home/pilot/models";
        QTest::newRow("trailing slash is not the ending")
            << "/x/Resources/plugins/X-IvAp Resources/CSL/" << "/x/Resources/plugins/X-IvAp Resources/CSL/";
        QTest::newRow("other case") << "/x/Resources/plugins/x-ivap resources/CSL"
                                    << "/x/Resources/plugins/x-ivap resources/CSL";
        QTest::newRow("only the ending") << "Resources/plugins/X-IvAp Resources/CSL" << "";
        QTest::newRow("empty") << "" << "";
    }

    void removeCslSpecifiedPath()
    {
        QFETCH(QString, folder);
        QFETCH(QString, shown);
        QCOMPARE(MainWindow::removeCslSpecifiedPathIfNeeded(folder), shown);
    }

    void setFolderWithPluginInstalled()
    {
        const QString simulator = QDir::homePath() + "/X-Plane 11/";
        const QString csl = simulator + "Resources/plugins/X-IvAp Resources/CSL";
        // The plugin counts as installed when this folder exists below the chosen simulator, so it
        // has to be made before the dialog is answered.
        QVERIFY(QDir().mkpath(csl));
        MainWindow window;
        ScriptedChoosers choosers;
        choosers.fileAnswer = simulator + "X-Plane-x86_64";
        window.setChoosers(choosers.make());

        // Only a press is sent, without a release, so the button has to act on being pressed.
        QTest::mousePress(child<QPushButton>(&window, "ButtonSetFolder"), Qt::LeftButton);

        QCOMPARE(choosers.asked.value(0), QStringLiteral("Specify the X-Plane executable file location"));
        QCOMPARE(choosers.asked.value(1), QDir::homePath() + "/X-Plane/");
        QVERIFY(choosers.asked.value(2).startsWith("X-Plane*"));
        // The file name is dropped from the answer and the CSL path added: ".../X-Plane
        // 11/X-Plane-x86_64" is stored as ".../X-Plane 11/Resources/plugins/X-IvAp Resources/CSL",
        // while the label shows only ".../X-Plane 11/".
        QCOMPARE(store().value("FolderName").toString(), csl);
        QCOMPARE(child<QLabel>(&window, "curPathLabel")->text(), simulator);
        // Still the three lines of the start: a successful choice adds no message.
        QCOMPARE(messages(&window).size(), 3);
    }

    void setFolderWithoutPlugin_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancelled") << QString();
        QTest::newRow("no plugin") << QDir::homePath() + "/Other/X-Plane.exe";
    }

    // A choice that cannot be used must leave both the stored folder and the label alone.
    // Cancelling is silent, whereas a simulator without the plugin is reported.
    void setFolderWithoutPlugin()
    {
        QFETCH(QString, answer);
        // Stored before the window is built, because the label takes the folder at start.
        store().setValue("FolderName", "/kept/folder");
        MainWindow window;
        ScriptedChoosers choosers;
        choosers.fileAnswer = answer;
        window.setChoosers(choosers.make());

        // Triggered twice to show that the error is reported each time and not only at the first
        // attempt; hence the count of 2 below.
        window.findChild<QAction *>("actionSetFolder")->trigger();
        window.findChild<QAction *>("actionSetFolder")->trigger();

        const QString error = "Error: The X-IvAp plugin is not installed in the selected X-Plane instalation!";
        QCOMPARE(messages(&window).count(error), answer.isEmpty() ? 0 : 2);
        QCOMPARE(store().value("FolderName").toString(), QStringLiteral("/kept/folder"));
        QCOMPARE(child<QLabel>(&window, "curPathLabel")->text(), QStringLiteral("/kept/folder"));
    }

    void setCustomFolder_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("storedAfter");
        QTest::addColumn<QString>("labelAfter");
        QTest::addColumn<QString>("labelAfterRestart");
        const QString csl = "/sim/Resources/plugins/X-IvAp Resources/CSL";
        QTest::newRow("cancelled") << QString() << QString() << QDir::homePath() + "/X-Plane/"
                                   << QDir::homePath() + "/X-Plane/";
        QTest::newRow("any folder") << "/home/pilot/models" << "/home/pilot/models"
                                    << "/home/pilot/models" << "/home/pilot/models";
        // The label shows the folder in full right after the choice, and only the next start
        // shortens it to "/sim/".
        QTest::newRow("folder ending in the CSL path") << csl << csl << csl << "/sim/";
    }

    // A custom folder is taken as it is given: "/home/pilot/models" need not exist or hold the
    // plugin.
    void setCustomFolder()
    {
        QFETCH(QString, answer);
        QFETCH(QString, storedAfter);
        QFETCH(QString, labelAfter);
        QFETCH(QString, labelAfterRestart);
        {
            MainWindow window;
            ScriptedChoosers choosers;
            choosers.folderAnswer = answer;
            window.setChoosers(choosers.make());
            window.findChild<QAction *>("actionSet_Custom_Path")->trigger();

            // Entries 0 and 1 come from the warning and 2 and 3 from the folder dialog, so this
            // also proves that the warning is shown first.
            QCOMPARE(choosers.asked.value(0), QStringLiteral("Vireo-Updater"));
            QVERIFY(choosers.asked.value(1).startsWith("Warning! This function is designed for advanced users."));
            QCOMPARE(choosers.asked.value(2), QStringLiteral("Vireo-Updater :: Specify target folder"));
            QCOMPARE(choosers.asked.value(3),
                     QDir::homePath() + "/X-Plane/Resources/plugins/X-IvAp Resources/CSL");
            // After a cancelled dialog the key is still missing; it reads as an empty string,
            // which equals the null string of that row.
            QCOMPARE(store().value("FolderName").toString(), storedAfter);
            QCOMPARE(child<QLabel>(&window, "curPathLabel")->text(), labelAfter);
        }
        // Built after the first window has gone, as in a real restart, so its label can come only
        // from the store.
        MainWindow restarted;
        QCOMPARE(child<QLabel>(&restarted, "curPathLabel")->text(), labelAfterRestart);
    }

    void tableContextMenu()
    {
        MainWindow window;
        window.show();
        auto *table = child<QTableWidget>(&window, "tableWidget");
        // Sends the table's own signal in place of a right click, so the test does not depend on
        // mouse events reaching the viewport.
        const auto openMenu = [&] { emit table->customContextMenuRequested(QPoint(10, 10)); };
        QCOMPARE(popupActions(openMenu), QStringList({"Info-", "Select All+"}));
        // An empty row without items or selection is enough to enable "Info".
        table->setRowCount(1);
        QCOMPARE(popupActions(openMenu), QStringList({"Info+", "Select All+"}));
    }

    void listContextMenuClear()
    {
        MainWindow window;
        window.show();
        auto *list = child<QListWidget>(&window, "listWidget");
        QStringList seen;
        // Works like popupActions(), but also triggers an entry, so it needs its own callback.
        QTimer::singleShot(0, [&seen] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // Leaves only the callback when it fails; `seen` then stays empty and the comparison
            // after the signal fails too.
            QVERIFY(menu);
            for (QAction *action : menu->actions())
                seen << action->text();
            // Triggering an action from code does not close the menu, so it is closed separately.
            menu->actions().first()->trigger();
            menu->close();
        });
        emit list->customContextMenuRequested(QPoint(5, 5));
        QCOMPARE(seen, QStringList({"Clear", "Select All"}));
        // The list held the three start lines, so zero means that "Clear" has worked.
        QCOMPARE(list->count(), 0);
    }

    void selectAllButtonSelectsEveryRow()
    {
        MainWindow window;
        window.show();
        auto *table = child<QTableWidget>(&window, "tableWidget");
        table->setRowCount(3);
        for (int row = 0; row < 3; ++row)
            table->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
        QTest::mousePress(child<QPushButton>(&window, "SelAllButton"), Qt::LeftButton);
        // selectedRows() counts a row only when it is selected across its columns, so three means
        // whole rows and not just cells of the first column.
        QCOMPARE(table->selectionModel()->selectedRows().size(), 3);
    }

    void changedTargetNeedsItsOwnIndexRun_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("updateAfterChoice");

        QTest::newRow("Browse, another installation") << "ButtonSetFolder" << "B" << false;
        QTest::newRow("Set X-Plane location, another installation")
            << "actionSetFolder" << "B" << false;
        QTest::newRow("Set Custom Path, another folder") << "actionSet_Custom_Path" << "B" << false;
        QTest::newRow("Set Custom Path, the indexed folder again")
            << "actionSet_Custom_Path" << "A" << true;
    }

    // The results of an index run hold for the folder it looked at. Choosing B after indexing A
    // must disable "Update" until B has been indexed; choosing A again changes nothing, so
    // "Update" stays enabled.
    void changedTargetNeedsItsOwnIndexRun()
    {
        QFETCH(QString, choice);
        QFETCH(QString, chosen);
        QFETCH(bool, updateAfterChoice);

        const QString folderA = QDir::homePath() + "/A" + CslSubPath;
        const QString chosenFolder = QDir::homePath() + "/" + chosen + CslSubPath;
        QVERIFY(QDir().mkpath(folderA));
        QVERIFY(QDir().mkpath(chosenFolder));
        // Declared before the harness so that it is destroyed after it and can answer for as long
        // as the window exists.
        const OnePackageServer packages;
        AppHarness harness(packages.base(), folderA);
        QVERIFY(harness.index());
        QPushButton *update = harness.button("NextButton");
        QVERIFY(update->isEnabled());

        ScriptedChoosers choosers;
        // Both answers are prepared, and the row decides which dialog asks. The executable and the
        // CSL folder lead to the same target, so one expected folder serves all rows.
        choosers.fileAnswer = QDir::homePath() + "/" + chosen + "/X-Plane-x86_64";
        choosers.folderAnswer = chosenFolder;
        harness.window()->setChoosers(choosers.make());
        // The row names either a menu action or a button. The search for an action finds nothing
        // for "ButtonSetFolder", and the button is pressed instead.
        if (QAction *action = harness.window()->findChild<QAction *>(choice))
            action->trigger();
        else
            QTest::mousePress(harness.button(qPrintable(choice)), Qt::LeftButton);

        QCOMPARE(store().value("FolderName").toString(), chosenFolder);
        QCOMPARE(update->isEnabled(), updateAfterChoice);
        // A new index run must work for the new folder and offer "Update" again.
        QVERIFY(harness.index());
        QVERIFY(update->isEnabled());
    }

    // The results of an index run hold for the server it asked; "Update" would ask another one
    // for the files the first one listed.
    void changedServerNeedsItsOwnIndexRun_data()
    {
        QTest::addColumn<QString>("tick");
        QTest::addColumn<QString>("serverText");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("updateAfterChoice");

        QTest::newRow("another server ticked, OK") << "checkBox_3" << "" << "OkButton" << false;
        // Editing the address of the server in use counts as a change even though no other box is
        // ticked.
        QTest::newRow("the active server's address edited, OK") << "" << "other/" << "OkButton" << false;
        // Cancel has to drop the tick, so the earlier results stay usable.
        QTest::newRow("another server ticked, Cancel") << "checkBox_3" << "" << "CancelButton" << true;
        QTest::newRow("nothing changed, OK") << "" << "" << "OkButton" << true;
    }

    // Switches the server through the real settings dialog, between two index runs that must both
    // succeed.
    void changedServerNeedsItsOwnIndexRun()
    {
        QFETCH(QString, tick);
        QFETCH(QString, serverText);
        QFETCH(QString, button);
        QFETCH(bool, updateAfterChoice);

        const QString target = QDir::homePath() + "/A" + CslSubPath;
        QVERIFY(QDir().mkpath(target));
        const OnePackageServer packages;
        // The same index is published a second time below "other/", so that the index run after
        // the change succeeds and a disabled "Update" can only come from the change itself.
        const QString otherFolder = packages.root() + "/other";
        QVERIFY(CollectionFixture::writeFile(otherFolder + "/vireo-indexes.idx",
                                             CollectionFixture::readFile(packages.published() + "/vireo-indexes.idx")));
        QVERIFY(CollectionFixture::writeFile(otherFolder + "/vireo-indexes-for-delete.idx", QByteArray()));
        store().setValue("Server3", packages.baseUrl() + "other/");
        AppHarness harness(packages.base(), target);
        QVERIFY(harness.index());
        QPushButton *update = harness.button("NextButton");
        QVERIFY(update->isEnabled());

        // The dialog is looked up only after the action has run, and it must be open without
        // blocking the test.
        harness.window()->findChild<QAction *>("actionSettings")->trigger();
        auto *dialog = harness.window()->findChild<QDialog *>("Settings");
        QVERIFY(dialog && dialog->isVisible());
        if (!tick.isEmpty())
            child<QCheckBox>(dialog, qPrintable(tick))->setChecked(true);
        if (!serverText.isEmpty())
            child<QLineEdit>(dialog, "server2")->setText(packages.baseUrl() + serverText);
        QTest::mousePress(child<QPushButton>(dialog, qPrintable(button)), Qt::LeftButton);
        // OK and Cancel both have to close the dialog.
        QVERIFY(!dialog->isVisible());

        QCOMPARE(update->isEnabled(), updateAfterChoice);
        QVERIFY(harness.index());
        QVERIFY(update->isEnabled());
    }

    void verifyAllFilesInFileMenu()
    {
        MainWindow window;
        QStringList entries;
        // Separators have no text, so they are written as "-" to check the grouping too.
        for (const QAction *action : child<QMenu>(&window, "menu")->actions())
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(entries, QStringList({"Set X-Plane location", "Settings", "Set Custom Path", "-",
                                       "Verify All Files", "-", "Exit"}));
        auto *verify = window.findChild<QAction *>("actionVerifyAllFiles");
        QVERIFY(verify);
        QCOMPARE(verify->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    }

    // The menu entry follows the "Index" button in both directions, so whatever disables the
    // button also blocks the entry.
    void verifyAllFilesIsOfferedWhenIndexIs()
    {
        MainWindow window;
        auto *verify = window.findChild<QAction *>("actionVerifyAllFiles");
        auto *index = child<QPushButton>(&window, "PrevButton");
        QVERIFY(verify->isEnabled());
        index->setEnabled(false);
        QVERIFY(!verify->isEnabled());
        index->setEnabled(true);
        QVERIFY(verify->isEnabled());
    }

    void verifyAllFilesStartsAnIndexRun()
    {
        const QString target = QDir::homePath() + "/A" + CslSubPath;
        QVERIFY(QDir().mkpath(target));
        const OnePackageServer packages;
        AppHarness harness(packages.base(), target);
        QVERIFY(harness.index());
        // Takes the messages of the first run away, so that value(0) below is the first line of
        // the second run.
        harness.newMessages();
        auto *verify = harness.window()->findChild<QAction *>("actionVerifyAllFiles");
        // A shortcut reaches its action only in the active window, so the key must wait for that.
        harness.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(harness.window()));

        QTest::keyClick(harness.window(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);

        // Checked straight after the key press: the run has to lock these at once, before its
        // first answer arrives.
        QVERIFY(!harness.button("PrevButton")->isEnabled());
        QVERIFY(!harness.button("NextButton")->isEnabled());
        QVERIFY(!verify->isEnabled());
        QVERIFY(harness.waitForIndexEnd(20000));
        // One request from harness.index() and one from the shortcut, so the index was really
        // fetched anew.
        QCOMPARE(packages.indexRequests(), 2);
        QCOMPARE(harness.newMessages().value(0),
                 QStringLiteral("Downloading the index files from the server \"127.0.0.1\" ..."));
        QVERIFY(harness.button("NextButton")->isEnabled());
        QVERIFY(verify->isEnabled());
    }

    void exitClosesWindow()
    {
        MainWindow window;
        window.show();
        // Without waiting, the window might not yet be on screen and the last check would say
        // little about closing.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QAction *>("actionExit")->trigger();
        QVERIFY(!window.isVisible());
    }
};

// The moc include has to follow, because the Q_OBJECT class is defined in this source file and not
// in a header.
VIREO_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
