/*
 * Drives the application window against a local HTTP server to check how an installed package is
 * removed through the table's context menu. Before each case a new server, collection folder and
 * window are set up, with Alpha and Beta installed and Zulu only published. The cases read the
 * menu or pick Remove and answer its question, then compare the folder, the table cells and the
 * messages with what they held before. The menu and the question box are handled from timers,
 * because the code that opens them is still running at that moment.
 */
#include "appharness.h"
#include "collectionfixture.h"
#include "httptestserver.h"
#include "testprofile.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using CollectionFixture::Package;
using Response = HttpTestServer::Response;

namespace {

constexpr int KiB = 1024;

// Published in this order, so that the package numbers run against the table's order by name.
QList<Package> packages()
{
    // Alpha's two files of 512 * 1024 bytes make 1048576 bytes together, the "1.00 MB" that the
    // question and the final message quote. Other sizes here need other texts there.
    return {
        {"Zulu", {{"z.obj", QByteArray(3, 'z')}}},
        {"Beta", {{"b.obj", QByteArray(256 * KiB, 'b')}}},
        {"Alpha", {{"a1.obj", QByteArray(512 * KiB, 'a')}, {"tex/a2.png", QByteArray(512 * KiB, 'A')}}},
    };
}

} // namespace

class RemovePackageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void removeIsOfferedForInstalledPackages();
    void cancelRemovesNothing();
    void removeTakesOnlyThePackagesFiles();
    void removeIsRefusedDuringARun_data();
    void removeIsRefusedDuringARun();

private:
    QString target() const { return workspace->filePath("CSL"); }
    int rowOf(const QString &name) const;
    // The actions of the table's context menu on the row, "+" enabled, "-" not.
    QStringList menuOn(int row);
    // Chooses "Remove" on the row and answers the confirmation with `answer`; the question asked.
    QString removeVia(int row, QMessageBox::ButtonRole answer);
    void openMenuOn(int row, const std::function<void(QMenu *)> &inspect);

    // The window is declared last and so destroyed first, before the folders and the server it
    // works with.
    std::unique_ptr<HttpTestServer> server;
    std::unique_ptr<QTemporaryDir> serverRoot;
    std::unique_ptr<QTemporaryDir> workspace;
    std::unique_ptr<AppHarness> app;
};

void RemovePackageTest::init()
{
    TestProfile::clearSettings();
    serverRoot = std::make_unique<QTemporaryDir>();
    workspace = std::make_unique<QTemporaryDir>();
    server = std::make_unique<HttpTestServer>();
    QVERIFY(server->start());
    server->setRoot(serverRoot->path());
    const QString published = serverRoot->filePath("package");
    QVERIFY(CollectionFixture::writeFile(published + "/vireo-indexes.idx",
                                         CollectionFixture::publish(published, packages())));
    QVERIFY(CollectionFixture::writeFile(published + "/vireo-indexes-for-delete.idx", QByteArray()));
    // Leaves out the first package, Zulu, which stays the one that is not installed.
    CollectionFixture::install(target(), packages().mid(1));
    // A file the index does not list, inside a folder that belongs to Alpha. Removal has to leave
    // it in place.
    QVERIFY(CollectionFixture::writeFile(target() + "/Alpha/tex/mine.txt", "the user's own"));
    app = std::make_unique<AppHarness>(server->baseUrl() + "package/", target());
    QVERIFY(app->index());
    QCOMPARE(app->column(1), QStringList({"Alpha", "Beta", "Zulu"}));
    QCOMPARE(app->column(5), QStringList({"Up-to-date", "Up-to-date", "Not installed"}));
    // Drops what the index run reported, so that a case sees only the messages of its own actions.
    app->newMessages();
}

void RemovePackageTest::cleanup()
{
    // The window goes before the server it talks to. The temporary folders stay until the next
    // init replaces them.
    app.reset();
    server.reset();
}

int RemovePackageTest::rowOf(const QString &name) const
{
    return app->column(1).indexOf(name);
}

void RemovePackageTest::openMenuOn(int row, const std::function<void(QMenu *)> &inspect)
{
    QTableWidget *table = app->table();
    // Queued before the signal is emitted, since the emit returns only once the menu is closed and
    // the timer has to fire inside the menu's event loop. That is also why `inspect` can be held
    // by reference, and why it must close the menu.
    QTimer::singleShot(0, [&inspect] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        inspect(menu);
    });
    emit table->customContextMenuRequested(table->visualItemRect(table->item(row, 1)).center());
}

QStringList RemovePackageTest::menuOn(int row)
{
    QStringList seen;
    openMenuOn(row, [&seen](QMenu *menu) {
        for (const QAction *action : menu->actions())
            seen << action->text() + (action->isEnabled() ? "+" : "-");
        menu->close();
    });
    return seen;
}

QString RemovePackageTest::removeVia(int row, QMessageBox::ButtonRole answer)
{
    QString question;
    QTimer answering;
    // Polls every 10 ms, because the box appears only while the triggered action is running. If no
    // box comes up, the question stays empty and the timer ends with this method.
    connect(&answering, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the click, so that one call answers one box at most.
        answering.stop();
        question = box->text();
        for (QAbstractButton *button : box->buttons())
            if (box->buttonRole(button) == answer)
                return button->click();
    });
    answering.start(10);
    openMenuOn(row, [](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            // Matched by text alone, so a greyed-out Remove is triggered too; the refusal during a
            // run is tried that way.
            if (action->text() == "Remove") {
                menu->close();
                action->trigger();
            }
        }
    });
    return question;
}

void RemovePackageTest::removeIsOfferedForInstalledPackages()
{
    QCOMPARE(menuOn(rowOf("Alpha")), QStringList({"Info+", "Select All+", "Remove+"}));
    QCOMPARE(menuOn(rowOf("Zulu")), QStringList({"Info+", "Select All+", "Remove-"}));
    // Content that differs from the index makes Beta out of date, yet it is still installed and
    // can be removed.
    QVERIFY(CollectionFixture::writeFile(target() + "/Beta/b.obj", "changed by hand"));
    QVERIFY(app->index());
    QCOMPARE(app->cell("Beta", 5), QString("Out-of-date"));
    QCOMPARE(menuOn(rowOf("Beta")), QStringList({"Info+", "Select All+", "Remove+"}));
}

void RemovePackageTest::cancelRemovesNothing()
{
    const auto before = CollectionFixture::snapshot(target());

    QCOMPARE(removeVia(rowOf("Alpha"), QMessageBox::RejectRole),
             QString("Remove the package Alpha? This frees 1.00 MB."));

    QCOMPARE(CollectionFixture::snapshot(target()), before);
    QCOMPARE(app->cell("Alpha", 5), QString("Up-to-date"));
    QCOMPARE(app->newMessages(), QStringList());
}

void RemovePackageTest::removeTakesOnlyThePackagesFiles()
{
    // The expected state is the folder before the removal minus Alpha's two files, so the loss of
    // anything else, such as mine.txt, fails the comparison.
    auto expected = CollectionFixture::snapshot(target());
    expected.remove("Alpha/a1.obj");
    expected.remove("Alpha/tex/a2.png");

    QCOMPARE(removeVia(rowOf("Alpha"), QMessageBox::DestructiveRole),
             QString("Remove the package Alpha? This frees 1.00 MB."));

    QCOMPARE(CollectionFixture::snapshot(target()), expected);
    QCOMPARE(app->cell("Alpha", 5), QString("Not installed"));
    QCOMPARE(app->cell("Alpha", 6), QString("-1"));
    QCOMPARE(app->table()->item(rowOf("Alpha"), 5)->foreground().color(), QColor(Qt::darkRed));
    QCOMPARE(app->cell("Beta", 5), QString("Up-to-date"));
    QCOMPARE(app->newMessages(), QStringList{"Removed the package Alpha: 2 files, 1.00 MB."});
    QCOMPARE(menuOn(rowOf("Alpha")), QStringList({"Info+", "Select All+", "Remove-"}));

    // The run that follows knows the files are gone without another index run.
    app->selectPackages({"Alpha"});
    QVERIFY(app->update());
    QCOMPARE(app->cell("Alpha", 5), QString("Up-to-date"));
    // Two entries were taken out of `expected`, so two more means that both of Alpha's files are
    // back.
    QCOMPARE(CollectionFixture::snapshot(target()).size(), expected.size() + 2);
}

void RemovePackageTest::removeIsRefusedDuringARun_data()
{
    QTest::addColumn<QString>("stalled");
    QTest::addColumn<QString>("button");

    QTest::newRow("update") << "/package/Zulu/z.obj" << "NextButton";
    QTest::newRow("index run") << "/package/vireo-indexes.idx" << "PrevButton";
}

void RemovePackageTest::removeIsRefusedDuringARun()
{
    QFETCH(QString, stalled);
    QFETCH(QString, button);
    // Set only now, because the index run in init needs a normal answer for the same index path.
    server->setResponse(stalled, Response::stall());
    app->selectPackages({"Zulu"});
    QTest::mouseClick(app->button(qPrintable(button)), Qt::LeftButton);
    // The index was already fetched once in init, so the second request marks the new index run,
    // while Zulu's file is first requested by the update. Waiting for it makes sure the run is
    // under way when the menu opens.
    QVERIFY(QTest::qWaitFor([&] { return server->requestedPaths().count(stalled) == (button == "PrevButton" ? 2 : 1); },
                            20000));
    const auto before = CollectionFixture::snapshot(target());

    QCOMPARE(menuOn(rowOf("Alpha")), QStringList({"Info+", "Select All+", "Remove-"}));
    removeVia(rowOf("Alpha"), QMessageBox::DestructiveRole);

    QCOMPARE(CollectionFixture::snapshot(target()), before);
    QCOMPARE(app->cell("Alpha", 5), QString("Up-to-date"));
    // The stalled request would hold the run up, so it is cancelled and its end awaited before
    // cleanup destroys the window.
    QTest::mouseClick(app->button("CancelButton"), Qt::LeftButton);
    QVERIFY(app->waitForIndexEnd(20000));
}

VIREO_TEST_MAIN(RemovePackageTest)
#include "tst_removepackage.moc"
