/*
 * Drives the real window through update runs against a local HTTP server, then compares the
 * message list, the files on disk and the server's request log with what each case expects. A
 * typical test publishes an index and files, puts an older state into the target, lets the window
 * index, select and update, and reads back the result. The server can also give scripted answers
 * (errors, cut bodies, stalls, redirects), which is how failures and cancels are staged. Window,
 * server and workspace are members built anew for each test, so a test starts with an empty
 * target. The order inside a test matters: the index run has to end before packages can be
 * selected, and the request log is cleared after it where only the update's requests count.
 */
#include "appharness.h"
#include "collectionfixture.h"
#include "freespace.h"
#include "mainwindow.h"
#include "updatestep.h"
#include "packageserver.h"
#include "requestpolicy.h"
#include "settingskeys.h"
#include "targetlock.h"
#include "testprofile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include <csignal>
#include <sys/resource.h>

using namespace CollectionFixture;
using Response = HttpTestServer::Response;

// Lets a scripted answer be a column of a data-driven test, since QTest stores its data in
// QVariant. The macro specialises a template of Qt's, so it has to stand at global scope, outside
// the unnamed namespace below.
Q_DECLARE_METATYPE(HttpTestServer::Response)

namespace {

// The last message of a run in which no file failed. The cancel test checks that it is absent.
const QString Success = "Updating process is successfully done!";

// The closing line of a run with failures. It counts files, not packages: one blocked file in Q
// gives 1, however many files of P were placed.
QString warning(int failed)
{
    return QStringLiteral("Warning: Updating process is NOT done! %1 files have NOT been updated for some reasons.")
        .arg(failed);
}

// The count takes in files and links but not folders. In cleanUp() a folder holding three files
// adds 3, and a link adds 1 whatever it points to.
QString removed(int count)
{
    return QStringLiteral("Cleanup procedure done. Removed %1 files.").arg(count);
}

// Lists unfinished downloads at any depth below the folder. The Hidden flag is needed for more
// than hidden files: without it the iterator does not enter dot folders, and parts staged in
// .vireo-partial would go unseen. Linked folders are not followed.
QStringList partFiles(const QString &folder)
{
    QStringList parts;
    QDirIterator it(folder, {"*.part"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        parts << it.next();
    return parts;
}

} // namespace

// Each private slot is one case, and a slot ending in _data feeds the rows of the slot it is named
// after. Checks return from the slot at once when they fail, so anything a test changes for the
// whole process has to be put back before its next check or in cleanup().
class TestUpdateRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<PackageServer> server;
    // Holds the target and, beside it, whatever a test needs outside the target. Paths that try to
    // climb out land in this folder, where a test can look for them.
    std::unique_ptr<QTemporaryDir> workspace;
    // Declared last, so it would also be destroyed first: the window must not outlive the server
    // it talks to or the folder it works in. cleanup() keeps the same order.
    std::unique_ptr<AppHarness> app;

    QString plainTarget() const { return workspace->path() + "/models"; }
    // With a target inside this folder the update also fetches related.txt, Doc8643.txt and
    // mtl.dat, and puts them here, one level above the packages. Tests choose between
    // plainTarget() and pluginTarget() to leave that part out or bring it in.
    QString pluginFolder() const { return workspace->path() + "/X-Plane/Resources/plugins/X-IvAp Resources"; }
    QString pluginTarget() const { return pluginFolder() + "/CSL"; }

    // Opens the window on `target`, indexes, selects and updates; returns the messages of the
    // update up to the start of the index run that follows it.
    QStringList indexAndUpdate(const QString &target, const QStringList &select = {}, bool selectNothing = false)
    {
        QDir().mkpath(target);
        app = std::make_unique<AppHarness>(server->base(), target);
        // QVERIFY returns without a value and so cannot be used in a function that returns one.
        // The failure travels as a message instead, which no caller expects, and shows up in the
        // caller's comparison.
        if (!app->index())
            return {"index did not end"};
        // Drops the index run's requests, so that fileRequests() afterwards tells only what the
        // update asked for.
        server->clearRequests();
        // `selectNothing` wins over `select`. It needs a flag of its own because an empty list is
        // what callers pass to select without naming packages.
        if (selectNothing)
            app->table()->clearSelection();
        else
            app->selectPackages(select);
        return app->updateSelected();
    }

private slots:
    void init()
    {
        AppHarness::prepareUpdateRuns();
        workspace = std::make_unique<QTemporaryDir>();
        server = std::make_unique<PackageServer>();
        QVERIFY(server->start());
    }

    void cleanup()
    {
        // The window goes before the server, so no request of it is left talking to a server that
        // has been destroyed.
        app.reset();
        server.reset();
        // The probe belongs to the process, not to the window. Left in place, the one from
        // notEnoughFreeSpace() would go on answering 1 MB to the tests after it.
        FreeSpace::setProbe({});
    }

    // The need is checked before the first request: the single message is the whole update, no
    // file was asked for and not even the package's folder was created.
    void notEnoughFreeSpace()
    {
        server->publishIndex({{"P", {{"large.bin", QByteArray(2 * 1024 * 1024, 'L')}}}});
        // Stands in for the disk and says 1 MiB is free for any folder. The file takes 2 * 1024 *
        // 1024 bytes, shown as 2.0 MB, so the messages count a megabyte as 1048576 bytes.
        FreeSpace::setProbe([](const QString &) { return qint64(1024 * 1024); });
        const QStringList messages = indexAndUpdate(plainTarget());
        QCOMPARE(messages, QStringList{"Error: Not enough free space in " + plainTarget()
                                       + ": 2.0 MB needed, 1.0 MB free."});
        QVERIFY(server->fileRequests().isEmpty());
        QVERIFY(!QFileInfo::exists(plainTarget() + "/P"));
        QVERIFY(app->button("NextButton")->isEnabled());
        QVERIFY(!app->button("CancelButton")->isEnabled());
    }

    // Another user's run, or one under another account, may be updating the same folder: the
    // window says so, touches nothing, and can index or update again.
    void updateOfALockedTargetIsRefused()
    {
        server->publishIndex({{"P", {{"f", "new"}}}});
        writeFile(plainTarget() + "/P/f", "old");
        // The lock is held by another object in this same process, which is enough to make the
        // window's own attempt fail. It has to be taken before the window starts its update.
        auto otherRun = std::make_unique<TargetLock>(plainTarget());
        QCOMPARE(otherRun->tryLock(), TargetLock::State::Held);

        const QStringList messages = indexAndUpdate(plainTarget());

        QCOMPARE(messages, QStringList{"Another update of " + plainTarget() + " is running."});
        QVERIFY(server->fileRequests().isEmpty());
        QCOMPARE(readFile(plainTarget() + "/P/f"), QByteArray("old"));
        QVERIFY(app->button("PrevButton")->isEnabled());
        QVERIFY(app->button("NextButton")->isEnabled());
        QVERIFY(!app->button("CancelButton")->isEnabled());

        // Destroying the object gives the lock back. The same window then updates without a new
        // index run, which shows that the refusal left its index and selection usable.
        otherRun.reset();
        QVERIFY(app->update());
        QCOMPARE(readFile(plainTarget() + "/P/f"), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(plainTarget() + "/.vireo-partial"));
    }

    // A finished update lets go of the target before the index run after it starts, not whenever
    // the event loop gets round to deleting what ran the downloads.
    void targetIsFreeWhenTheIndexRunAfterAnUpdateStarts()
    {
        server->publishIndex({{"P", {{"a.obj", "new"}}}});
        QDir().mkpath(plainTarget());
        app = std::make_unique<AppHarness>(server->base(), plainTarget());
        QVERIFY(app->index());
        app->selectPackages();
        app->newMessages();
        QListWidget *list = app->messageList();
        // Starts with words rather than empty, because an empty string is the result the test
        // hopes for. If the awaited message never comes, the comparison below fails and prints
        // this text.
        QString heldAtIndexStart = "the index run did not start";
        // The slot runs directly inside the insertion of the row, before control returns to the
        // event loop. Objects waiting for a deferred deletion are therefore still alive at this
        // point, and a lock that only they release would still show in the folder.
        const QMetaObject::Connection watch =
            connect(list->model(), &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &, int first, int last) {
                // One signal may report several rows. The folder's content is read at the row that
                // opens the index run; a folder that is empty or already gone gives an empty
                // string.
                for (int row = first; row <= last; ++row)
                    if (list->item(row)->text().startsWith("Downloading the index files"))
                        heldAtIndexStart = QDir(plainTarget() + "/.vireo-partial").entryList(QDir::AllEntries | QDir::Hidden
                                                                                              | QDir::NoDotAndDotDot)
                                               .join(' ');
            });
        const bool updated = app->update();
        // The slot holds references to local variables, so it is disconnected before the first
        // check that could return from the test early.
        disconnect(watch);
        QVERIFY(updated);
        QCOMPARE(heldAtIndexStart, QString());
        QVERIFY(!QFileInfo::exists(plainTarget() + "/.vireo-partial"));
    }

    // From the press of "Update" until a cancelled run has wound down, no other run gets the target.
    void targetIsLockedWhileAnUpdateRuns()
    {
        server->publishIndex({{"P", {{"stalled", "new"}}}});
        // The answer never comes, so the run stays open for as long as the test needs, on a slow
        // machine too.
        server->setResponse("/package/P/stalled", Response::stall());
        QDir().mkpath(plainTarget());
        app = std::make_unique<AppHarness>(server->base(), plainTarget());
        QVERIFY(app->index());
        app->selectPackages();
        // The button is pressed directly because app->update() would wait for the end of the run,
        // and this test has to look while it is still going on.
        QTest::mousePress(app->button("NextButton"), Qt::LeftButton);
        // Once the server has seen the request, the run is surely under way. Trying the lock right
        // after the press could come too early or too late to prove anything.
        QVERIFY(QTest::qWaitFor([&] { return server->fileRequests().contains("P/stalled"); }, 20000));
        // The lock object is a temporary that ends with the statement, so the attempt leaves
        // nothing behind that could disturb the run.
        QCOMPARE(TargetLock(plainTarget()).tryLock(), TargetLock::State::HeldByAnother);

        QTest::mousePress(app->button("CancelButton"), Qt::LeftButton);
        QVERIFY(app->waitForIndexEnd(20000));

        // The last downloads may still be winding down when the index run has ended, hence the
        // wait. Each attempt makes a fresh lock and drops it again, including the one that
        // succeeds.
        QVERIFY(QTest::qWaitFor([&] { return TargetLock(plainTarget()).tryLock() == TargetLock::State::Held; }, 5000));
    }

    // Names and paths come from the server; in the message list none may read backwards or
    // break its line.
    void messageListShowsNoFormatCharacters_data()
    {
        QTest::addColumn<QString>("character");
        // No Windows or FAT file system can hold a control character in a name: such a line is
        // passed over, and its own line in the list must not carry the character either.
        QTest::addColumn<bool>("passedOver");
        QTest::newRow("right-to-left override U+202E") << QString(QChar(0x202e)) << false;
        QTest::newRow("line separator U+2028") << QString(QChar(0x2028)) << false;
        QTest::newRow("paragraph separator U+2029") << QString(QChar(0x2029)) << false;
        QTest::newRow("escape") << QString(QChar(0x1b)) << true;
    }

    // Every place where the character would appear is expected to show a question mark instead.
    // The names go through the messages of a whole update, or, for a character that has the line
    // passed over, through those of the index run alone.
    void messageListShowsNoFormatCharacters()
    {
        QFETCH(QString, character);
        QFETCH(bool, passedOver);
        // The character stands in the package's name and in the file's. Shown raw, U+202E would
        // turn the tail "jbo.exe" around, and the name would read as if it ended in "exe.obj".
        const QString path = "Evil" + character + "Name/model" + character + "jbo.exe";
        server->writeIndex(headerLine() + packageLine("Evil" + character + "Name", 5) + fileLine(path, "model"));
        // The failed download makes the update name the path twice: when it starts the file, and
        // again in the closing list of files not updated.
        server->setResponse("/package/" + path, Response::status(404, "Not Found"));

        // A passed-over line is told by the index run and there is nothing to download, so these
        // rows end here without an update.
        if (passedOver) {
            QDir().mkpath(plainTarget());
            app = std::make_unique<AppHarness>(server->base(), plainTarget());
            QVERIFY(app->index());
            const QStringList messages = app->newMessages();
            QVERIFY2(!messages.join('\n').contains(character), qPrintable(messages.join('\n')));
            QVERIFY2(!messages.filter("The index file lists <Evil?Name/model?jbo.exe>, which is passed over").isEmpty(),
                     qPrintable(messages.join('\n')));
            return;
        }
        const QStringList messages = indexAndUpdate(plainTarget());

        const QString shownPath = plainTarget() + "/Evil?Name/model?jbo.exe";
        QVERIFY2(!messages.join('\n').contains(character), qPrintable(messages.join('\n')));
        QVERIFY2(messages.contains("Updating: " + shownPath + "..."), qPrintable(messages.join('\n')));
        QVERIFY2(!messages.filter("Not updated: <" + shownPath + ">; Reason: ").isEmpty(),
                 qPrintable(messages.join('\n')));
    }

    void cancelOutsideAnUpdateDoesNothing()
    {
        server->publishIndex({{"P", {{"f", "content"}}}});
        QDir().mkpath(plainTarget());
        app = std::make_unique<AppHarness>(server->base(), plainTarget());
        QVERIFY(app->index());
        app->newMessages();
        server->clearRequests();
        // The slot is called on the widget itself because the cancel button is disabled outside an
        // update, and a press on it would prove nothing.
        UpdateStep *updateStep = nullptr;
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *step = qobject_cast<UpdateStep *>(widget))
                updateStep = step;
        QVERIFY(updateStep);
        // The slot is found by its name at run time. The call returns false if there is no such
        // slot, so a renamed one fails here instead of passing as "did nothing".
        QVERIFY(QMetaObject::invokeMethod(updateStep, "CancelSlot"));
        // Gives anything the slot may have queued the time to run before the test looks for its
        // traces.
        QTest::qWait(50);
        QVERIFY(app->newMessages().isEmpty());
        // No index run was started, and nothing was fetched.
        QVERIFY(server->requestedPaths().filter(".idx").isEmpty());
        QVERIFY(server->fileRequests().isEmpty());
        QVERIFY(app->button("PrevButton")->isEnabled());
    }

    // The limit has to take effect on the transfer already in flight, not just on the next one.
    // With a single file there is no next one, so a limit read only at the start would let the run
    // take its full time.
    void rateLimitSettingChangedDuringARun()
    {
        const int sizeKiB = 400;
        const int limitKiB = 20;
        // At the first limit the file takes this long; the run has to end in half of it.
        const int atFirstLimitMs = sizeKiB / limitKiB * 1000;
        server->publishIndex({{"P", {{"slow.bin", QByteArray(sizeKiB * 1024, 'S')}}}});
        QSettings(SettingsKeys::Organisation, SettingsKeys::Application).setValue(SettingsKeys::DownloadRateLimit, limitKiB);
        QDir().mkpath(plainTarget());
        app = std::make_unique<AppHarness>(server->base(), plainTarget());
        QVERIFY(app->index());
        app->selectPackages();
        QTest::mousePress(app->button("NextButton"), Qt::LeftButton);
        QElapsedTimer clock;
        clock.start();
        // Without a limit the file would be in place long before this.
        QTest::qWait(1000);
        QVERIFY(!QFile::exists(plainTarget() + "/P/slow.bin"));
        const QProgressBar *bar = app->window()->findChild<QProgressBar *>("progressBar");
        // Waits until the list and the bar both show the file in progress, for 5000 ms at most, so
        // that the limit is lifted in mid-transfer. 409600 bytes are 0.39 of a megabyte, which the
        // bar rounds to 0.4.
        QVERIFY(QTest::qWaitFor([&] {
            return app->messageList()->item(app->messageList()->count() - 1)->text().startsWith("Updating: ")
                   && bar->format().contains(" of 0.4 MB");
        }, atFirstLimitMs / 4));
        QSettings(SettingsKeys::Organisation, SettingsKeys::Application).setValue(SettingsKeys::DownloadRateLimit, 0);
        // Waits longer than the test allows the run to take, so a run that is merely too slow
        // reaches the next check and reports its time.
        QVERIFY(app->waitForIndexEnd(atFirstLimitMs));
        QVERIFY2(clock.elapsed() < atFirstLimitMs / 2, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(readFile(plainTarget() + "/P/slow.bin"), QByteArray(sizeKiB * 1024, 'S'));
    }

    void nothingSelected_data()
    {
        QTest::addColumn<bool>("inPluginFolder");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("custom folder") << false << QStringList();
        QTest::newRow("inside X-IvAp Resources") << true
                                                 << QStringList{"related.txt", "Doc8643.txt", "mtl.dat"};
    }

    // An update with no package selected is still a run of its own and ends in success. Only a
    // target in the plugin's folder gives it something to fetch.
    void nothingSelected()
    {
        QFETCH(bool, inPluginFolder);
        QFETCH(QStringList, requests);
        server->publishIndex({{"P", {{"f", "content"}}}});
        for (const char *name : {"related.txt", "Doc8643.txt", "mtl.dat"})
            writeFile(server->published() + "/" + name, QByteArray("new ") + name);

        const QString target = inPluginFolder ? pluginTarget() : plainTarget();
        const QStringList messages = indexAndUpdate(target, {}, true);

        // The comparison covers the order too: the three data files are asked for one after the
        // other as the row lists them.
        QCOMPARE(server->fileRequests(), requests);
        QCOMPARE(messages.last(), Success);
        QVERIFY(!QFile::exists(target + "/P/f"));
        if (inPluginFolder)
            QCOMPARE(readFile(pluginFolder() + "/mtl.dat"), QByteArray("new mtl.dat"));
    }

    // Downloads and package summaries follow the index, while the table and its columns are sorted
    // by name. The two orders differ here, so a mix-up would show.
    void selectionFollowsIndexOrder()
    {
        // Index order Zulu, Alpha, Current, Empty; the table shows them sorted by name.
        QByteArray index = publish(server->published(), {{"Zulu", {{"z1", "z1"}, {"z2", "z2"}}},
                                                 {"Alpha", {{"a1", "a1"}}},
                                                 {"Current", {{"c1", "c1"}, {"c2", "c2"}}}});
        // A package without files, added by hand. With nothing to compare on disk its state stays
        // "Unknown state" even after a successful update.
        index += packageLine("Empty", 0);
        server->writeIndex(index);
        // Current is complete and Zulu lacks only z1. So although four packages are selected, two
        // files are fetched, and Current gets no line in the summary.
        install(plainTarget(), {{"Current", {{"c1", "c1"}, {"c2", "c2"}}}, {"Zulu", {{"z2", "z2"}}}});

        const QStringList messages = indexAndUpdate(plainTarget(), {"Alpha", "Current", "Empty", "Zulu"});

        QCOMPARE(server->fileRequests(), QStringList({"Zulu/z1", "Alpha/a1"}));
        // All downloads are told first and the packages' lines come after them. Zulu had a file on
        // disk but no known version, Alpha had nothing, hence the two different starting states.
        QCOMPARE(messages, QStringList({"Updating: " + plainTarget() + "/Zulu/z1...",
                                        "Updating: " + plainTarget() + "/Alpha/a1...",
                                        "Zulu: unknown version → 1.0 (test), 1 files changed, 0 removed",
                                        "Alpha: not installed → 1.0 (test), 1 files changed, 0 removed", Success}));
        QCOMPARE(app->column(5), QStringList({"Up-to-date", "Up-to-date", "Unknown state", "Up-to-date"}));
    }

    void packageNumberHundredIsOrdinary()
    {
        QList<Package> packages;
        // The loop includes 100, so there are 101 packages, P000 to P100. Three digits with
        // leading zeros keep the order by name equal to the index order, and P100 has exactly a
        // hundred packages before it.
        for (int number = 0; number <= 100; ++number)
            packages.append({QStringLiteral("P%1").arg(number, 3, 10, QLatin1Char('0')), {{"f", "x"}}});
        server->publishIndex(packages);
        const QStringList messages = indexAndUpdate(pluginTarget(), {"P100"});

        QCOMPARE(server->fileRequests(), QStringList({"related.txt", "Doc8643.txt", "mtl.dat", "P100/f"}));
        QCOMPARE(readFile(pluginTarget() + "/P100/f"), QByteArray("x"));
        // The plugin's data files go into this folder and get a .backup while they are replaced.
        // These two checks show that the package's file was treated in neither of these ways.
        QVERIFY(!QFile::exists(pluginFolder() + "/f"));
        QVERIFY(!QFile::exists(pluginTarget() + "/P100/f.backup"));
    }

    void placing()
    {
        // The blocked file in a package of its own: a package with a file that fails keeps its
        // old version whole.
        server->publishIndex({{"P", {{"replaced.txt", "new content"}, {"deep/er/chain/new.txt", "deep"}, {"empty.txt", ""}}},
                              {"Q", {{"blocked/x.txt", "x"}}}});
        writeFile(plainTarget() + "/P/replaced.txt", "old content");
        // A file where a folder has to be: the target below it cannot be created.
        writeFile(plainTarget() + "/Q/blocked", "in the way");

        const QStringList messages = indexAndUpdate(plainTarget());

        QCOMPARE(readFile(plainTarget() + "/P/replaced.txt"), QByteArray("new content"));
        QCOMPARE(readFile(plainTarget() + "/P/deep/er/chain/new.txt"), QByteArray("deep"));
        QVERIFY(QFileInfo(plainTarget() + "/P/empty.txt").isFile());
        // A file listed with no bytes is still asked for and created; an empty result is not taken
        // for a failed download.
        QCOMPARE(QFileInfo(plainTarget() + "/P/empty.txt").size(), 0);
        QCOMPARE(readFile(plainTarget() + "/Q/blocked"), QByteArray("in the way"));
        QCOMPARE(messages.filter("Error: Cannot write file: <" + plainTarget() + "/Q/blocked/x.txt>").size(), 1);
        // blocked/x.txt is missing from the requests: that its folder cannot be made is noticed
        // before anything is fetched for it.
        QCOMPARE(server->fileRequests(), QStringList({"P/replaced.txt", "P/deep/er/chain/new.txt", "P/empty.txt"}));
        QCOMPARE(messages.last(), warning(1));
        QVERIFY(partFiles(plainTarget()).isEmpty());
        QVERIFY(!QFile::exists(plainTarget() + "/P/replaced.txt.backup"));
    }

    // The listed content is "new content", 11 bytes. Each row breaks a different step: the status,
    // the transfer, the length or the checksum. `error` is a part of the expected message, kept
    // short where the rest is the network layer's own wording.
    void failedDownloadsKeepThePreviousVersion_data()
    {
        QTest::addColumn<Response>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("404") << Response::status(404, "Not Found") << "Error : 404 - Not Found.";
        QTest::newRow("cut mid-body") << Response::cutOff(5) << "Error : ";
        QTest::newRow("closed without answer") << Response::closeWithoutAnswer() << "Error : 0 - .";
        // Also 11 bytes long, so the length check passes and only the checksum can tell it from
        // the real file.
        QTest::newRow("checksum mismatch") << Response::body("new contenX")
                                           << "does not match its checksum in the index";
        QTest::newRow("longer than listed") << Response::body("new content, longer")
                                            << "is larger than the 11 bytes the index lists";
        QTest::newRow("shorter than listed") << Response::body("new") << "has 3 bytes, the index lists 11";
        // The message carries the status of the address redirected to, not the 302 of the first
        // answer.
        QTest::newRow("redirect to nothing") << Response::redirect("/package/none", 302) << "Error : 404 - Not Found.";
    }

    void failedDownloadsKeepThePreviousVersion()
    {
        QFETCH(Response, answer);
        QFETCH(QString, error);
        // b.txt in a package of its own, which switches while P keeps its old version.
        server->publishIndex({{"P", {{"a.txt", "new content"}}}, {"Q", {{"b.txt", "bbb"}}}});
        writeFile(plainTarget() + "/P/a.txt", "old content");
        server->setResponse("/package/P/a.txt", answer);

        const QStringList messages = indexAndUpdate(plainTarget());

        QCOMPARE(readFile(plainTarget() + "/P/a.txt"), QByteArray("old content"));
        QCOMPARE(readFile(plainTarget() + "/Q/b.txt"), QByteArray("bbb"));
        QVERIFY2(!messages.filter(error).isEmpty(), qPrintable(messages.join('\n')));
        // One at a time, a file's lines come before the next file's, although the next one
        // starts while the last is still being checked.
        const int errorLine = messages.indexOf(messages.filter(error).constFirst());
        // This also proves that b.txt was started: without its line indexOf() gives -1, and no
        // error line comes before that.
        QVERIFY2(errorLine < messages.indexOf("Updating: " + plainTarget() + "/Q/b.txt..."),
                 qPrintable(messages.join('\n')));
        QCOMPARE(messages.last(), warning(1));
        // The failed file is named once more at the end, with its last reason, then its package.
        QVERIFY2(messages.at(messages.size() - 3).startsWith("Not updated: <" + plainTarget() + "/P/a.txt>; Reason: "),
                 qPrintable(messages.join('\n')));
        QCOMPARE(messages.at(messages.size() - 2), QStringLiteral("P was not updated: 1 of 1 files failed"));
        QVERIFY(partFiles(plainTarget()).isEmpty());
        // The state comes from the index run that follows the update, which checks the disk again
        // and finds the old a.txt.
        QCOMPARE(app->cell("P", 5), QStringLiteral("Out-of-date"));
    }

    void redirectIsFollowed()
    {
        server->publishIndex({{"P", {{"a.txt", "new content"}}}});
        // Lies outside the published folder, so the content can have come only by way of the
        // redirect.
        writeFile(server->root() + "/mirror/a.txt", "new content");
        server->setResponse("/package/P/a.txt", Response::redirect(server->baseUrl() + "mirror/a.txt"));
        const QStringList messages = indexAndUpdate(plainTarget());
        QCOMPARE(readFile(plainTarget() + "/P/a.txt"), QByteArray("new content"));
        QCOMPARE(messages.last(), Success);
    }

    void stalledDownloadTimesOut()
    {
        // A stalled answer ends only by this timeout. It is set before the window is built and
        // kept short, because the test waits it out in full. Afterwards the run has to go on to
        // b.txt.
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(300));
        server->publishIndex({{"P", {{"a.txt", "new a"}}}, {"Q", {{"b.txt", "new b"}}}});
        writeFile(plainTarget() + "/P/a.txt", "old a");
        server->setResponse("/package/P/a.txt", Response::stall());
        const QStringList messages = indexAndUpdate(plainTarget());
        QCOMPARE(readFile(plainTarget() + "/P/a.txt"), QByteArray("old a"));
        QCOMPARE(readFile(plainTarget() + "/Q/b.txt"), QByteArray("new b"));
        QCOMPARE(messages.last(), warning(1));
    }

    void fullDiskKeepsThePreviousVersion()
    {
        const QByteArray large(256 * 1024, 'L');
        server->publishIndex({{"P", {{"large.bin", large}}}, {"Q", {{"small.txt", "small"}}}});
        writeFile(plainTarget() + "/P/large.bin", "previous");
        QDir().mkpath(plainTarget());
        app = std::make_unique<AppHarness>(server->base(), plainTarget());
        QVERIFY(app->index());
        app->newMessages();
        app->selectPackages();

        // No file of this process may grow beyond 64 KiB while the update runs: writes past it
        // fail as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit returns an error to the program; by default
        // the signal would end the whole test process.
        rlimit original{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &original), 0);
        rlimit limited = original;
        // Only the soft limit is lowered. The hard one stays as it was, so the process may raise
        // the soft limit again without special rights.
        limited.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        const bool ended = app->update();
        // Put back before the result is checked: a failing check returns at once, and the limit
        // would stay on for every later test in this process.
        setrlimit(RLIMIT_FSIZE, &original);
        QVERIFY(ended);

        const QStringList messages = app->newUpdateMessages();
        QCOMPARE(readFile(plainTarget() + "/P/large.bin"), QByteArray("previous"));
        // Five bytes fit under the limit, so a file that fails for lack of space does not stop the
        // packages after it.
        QCOMPARE(readFile(plainTarget() + "/Q/small.txt"), QByteArray("small"));
        QCOMPARE(messages.filter("Error: Cannot write file: <" + plainTarget() + "/P/large.bin>").size(), 1);
        QCOMPARE(messages.last(), warning(1));
        QVERIFY(partFiles(plainTarget()).isEmpty());
    }

    // The rule behind the rows: a backup is made before the download, removed on success, and on
    // failure copied back and left in place. An existing backup is not overwritten by the current
    // file, so in the last row "older" replaces "old" when the download fails.
    void pluginDataFileBackups_data()
    {
        QTest::addColumn<QByteArray>("before");  // "" when absent
        QTest::addColumn<QByteArray>("oldBackup"); // "" when none
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QByteArray>("backupAfter");
        QTest::newRow("present, succeeds") << QByteArray("old") << QByteArray() << false
                                           << QByteArray("new") << QByteArray();
        QTest::newRow("present, fails") << QByteArray("old") << QByteArray() << true
                                        << QByteArray("old") << QByteArray("old");
        QTest::newRow("absent, fails") << QByteArray() << QByteArray() << true << QByteArray() << QByteArray();
        QTest::newRow("absent, succeeds") << QByteArray() << QByteArray() << false << QByteArray("new") << QByteArray();
        QTest::newRow("old backup kept, succeeds") << QByteArray("old") << QByteArray("older") << false
                                                   << QByteArray("new") << QByteArray();
        QTest::newRow("old backup kept, fails: it is copied back")
            << QByteArray("old") << QByteArray("older") << true << QByteArray("older") << QByteArray("older");
    }

    void pluginDataFileBackups()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, oldBackup);
        QFETCH(bool, fails);
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, backupAfter);
        // The index written next has a header and no packages, which leaves the three data files
        // as the whole update.
        server->publishIndex({});
        server->writeIndex(headerLine());
        for (const char *name : {"related.txt", "Doc8643.txt"})
            writeFile(server->published() + "/" + name, "other");
        writeFile(server->published() + "/mtl.dat", "new");
        const QString mtl = pluginFolder() + "/mtl.dat";
        if (!before.isEmpty())
            writeFile(mtl, before);
        if (!oldBackup.isEmpty())
            writeFile(mtl + ".backup", oldBackup);
        bool backupDuringDownload = false;
        Response answer = Response::body("new");
        if (fails)
            answer = Response::status(500, "Internal Server Error");
        // Holds the answer back a little, so that the look at the disk below happens while the
        // download is still open.
        answer.delayMs = 50;
        server->setResponse("/package/mtl.dat", answer);
        // Runs when the request reaches the server. A backup found now was made before the
        // download began and not after its answer.
        connect(server.get(), &HttpTestServer::requestReceived, this, [&](const QString &path) {
            if (path.endsWith("mtl.dat"))
                backupDuringDownload = QFile::exists(mtl + ".backup");
        });

        indexAndUpdate(pluginTarget(), {}, true);

        // Either file is enough for a backup to exist during the download: a present file is
        // copied, and an older backup is kept. With neither there is nothing to save.
        QCOMPARE(backupDuringDownload, !before.isEmpty() || !oldBackup.isEmpty());
        QCOMPARE(QFile::exists(mtl), !after.isEmpty());
        // A missing file reads as empty bytes, so the checks for existence around this one are
        // what tell a missing file from an empty one.
        QCOMPARE(readFile(mtl), after);
        QCOMPARE(QFile::exists(mtl + ".backup"), !backupAfter.isEmpty());
        QCOMPARE(readFile(mtl + ".backup"), backupAfter);
    }

    void cancelDuringSecondOfFive_data()
    {
        QTest::addColumn<int>("downloadsAtOnce");
        QTest::newRow("one at a time") << 1;
        QTest::newRow("three at once") << 3;
    }

    // The cancel is timed by two events rather than by a delay: f2 has been asked for, and f1 is
    // in place. That gives the same situation with one download at a time and with three.
    void cancelDuringSecondOfFive()
    {
        QFETCH(int, downloadsAtOnce);
        QSettings(SettingsKeys::Organisation, SettingsKeys::Application)
            .setValue(SettingsKeys::DownloadsAtOnce, downloadsAtOnce);
        // f1 is a package of its own, which switches before the cancel; P waits for f2.
        QList<Package> packages{{"O", {{"f1", "new 1"}}}, {"P", {}}};
        // Index 1 is P, which gets f2 to f5.
        for (int number = 2; number <= 5; ++number)
            packages[1].files.append({QStringLiteral("f%1").arg(number), QByteArray("new ") + QByteArray::number(number)});
        // The list of files to delete names f1, which the update itself has just placed. Were the
        // cleanup to run after a cancel, f1 would be gone, and the check of its content below
        // would notice.
        server->publishIndex(packages, "1%O/f1%\n");
        writeFile(plainTarget() + "/O/f1", "old");
        for (int number = 2; number <= 5; ++number)
            writeFile(plainTarget() + QStringLiteral("/P/f%1").arg(number), "old");
        // f2 never gets its answer: the cancel meets it in flight however slow the machine is.
        server->setResponse("/package/P/f2", Response::stall());
        QDir().mkpath(plainTarget());
        app = std::make_unique<AppHarness>(server->base(), plainTarget());
        QVERIFY(app->index());
        app->newMessages();
        server->clearRequests();
        app->selectPackages();
        // Several at once ask for f1 together with f2; the cancel comes once f1 is in place.
        QTimer cancelOnceFirstPlaced;
        cancelOnceFirstPlaced.setInterval(10);
        // Asks again every 10 ms until f1 has its new content. The timer fires while app->update()
        // is waiting, as that wait keeps the event loop running.
        connect(&cancelOnceFirstPlaced, &QTimer::timeout, this, [&] {
            if (readFile(plainTarget() + "/O/f1") != "new 1")
                return;
            // Stopped before the press, so that the cancel is given once.
            cancelOnceFirstPlaced.stop();
            QVERIFY(app->button("CancelButton")->isEnabled());
            QTest::mousePress(app->button("CancelButton"), Qt::LeftButton);
        });
        connect(server.get(), &HttpTestServer::requestReceived, this, [&](const QString &path) {
            if (path.endsWith("/P/f2"))
                cancelOnceFirstPlaced.start();
        });

        QVERIFY(app->update());

        const QStringList messages = app->newUpdateMessages();
        // With several downloads at once the files after f2 may have been asked for too, so the
        // exact list of requests is known only for one at a time.
        if (downloadsAtOnce == 1) {
            QCOMPARE(server->fileRequests(), QStringList({"O/f1", "P/f2"}));
            QCOMPARE(readFile(plainTarget() + "/P/f5"), QByteArray("old"));
        }
        QCOMPARE(messages.last(), QStringLiteral("The operation has been canceled by user!"));
        QVERIFY(messages.filter("Cleanup procedure").isEmpty());
        QVERIFY(!messages.contains(Success));
        QCOMPARE(readFile(plainTarget() + "/O/f1"), QByteArray("new 1"));
        // P did not switch: every file of it is as it was, whatever of it arrived waits staged.
        for (int number = 2; number <= 5; ++number)
            QCOMPARE(readFile(plainTarget() + QStringLiteral("/P/f%1").arg(number)), QByteArray("old"));
        // Parts may be left over after a cancel, but only in the staging folder and not beside the
        // files in use.
        for (const QString &part : partFiles(plainTarget()))
            QVERIFY2(part.startsWith(plainTarget() + "/.vireo-partial/"), qPrintable(part));
        QVERIFY(!app->button("CancelButton")->isEnabled());
        // The log was cleared after the first index run, so this one request belongs to the run
        // that follows the cancelled update. It comes once, not twice.
        QCOMPARE(server->requestedPaths().filter("vireo-indexes.idx").size(), 1);
    }

    // A cancelled data file keeps its old content, and its backup stays as it does after a
    // failure.
    void cancelPluginDataFileKeepsItAndItsBackup()
    {
        server->writeIndex(headerLine());
        writeFile(pluginFolder() + "/related.txt", "old related");
        server->setResponse("/package/related.txt", Response::stall());
        QDir().mkpath(pluginTarget());
        app = std::make_unique<AppHarness>(server->base(), pluginTarget());
        QVERIFY(app->index());
        connect(server.get(), &HttpTestServer::requestReceived, this, [&](const QString &path) {
            // The press comes a moment after the server has the request, from the event loop and
            // not from inside the server's own signal.
            if (path.endsWith("related.txt"))
                QTimer::singleShot(50, this, [&] { QTest::mousePress(app->button("CancelButton"), Qt::LeftButton); });
        });
        app->table()->clearSelection();
        QVERIFY(app->update());
        QCOMPARE(readFile(pluginFolder() + "/related.txt.backup"), QByteArray("old related"));
        QCOMPARE(readFile(pluginFolder() + "/related.txt"), QByteArray("old related"));
        QVERIFY(partFiles(pluginFolder()).isEmpty());
    }

    // Each line of the list tries one form of path. Three things must hold: a line counts for what
    // lies below the target, a link is removed without touching what it points to, and a line that
    // names nothing, the target itself or its parent removes nothing.
    void cleanUp()
    {
        server->writeIndex(headerLine() + packageLine("P", 0),
                   "1%P/old.txt%\n"
                   "2%Gone%\n"
                   "3%  P/spaced.txt  \n"
                   "4% %\n"
                   "5%.%\n"
                   "6%..%\n"
                   "7%../outside.txt%\n"
                   "8%/P/absolute.txt%\n"
                   "9%P/link%\n"
                   "10%P/linkdir/inner.txt%\n"
                   "11%P/missing.txt%\n");
        writeFile(plainTarget() + "/P/old.txt", "x");
        writeFile(plainTarget() + "/Gone/a.txt", "a");
        writeFile(plainTarget() + "/Gone/sub1/b.txt", "b");
        writeFile(plainTarget() + "/Gone/sub1/sub2/c.txt", "c");
        writeFile(plainTarget() + "/P/spaced.txt", "s");
        writeFile(plainTarget() + "/P/absolute.txt", "abs");
        writeFile(plainTarget() + "/P/kept.txt", "kept");
        // The files outside exist, so a line that got through to them would do visible harm
        // instead of failing unnoticed.
        writeFile(workspace->path() + "/outside.txt", "outside");
        writeFile(workspace->path() + "/elsewhere/inner.txt", "inner");
        QVERIFY(QFile::link(workspace->path() + "/outside.txt", plainTarget() + "/P/link"));
        QVERIFY(QFile::link(workspace->path() + "/elsewhere", plainTarget() + "/P/linkdir"));

        const QStringList messages = indexAndUpdate(plainTarget(), {}, true);

        QCOMPARE(messages, QStringList({removed(7), Success}));
        QVERIFY(!QFile::exists(plainTarget() + "/P/old.txt"));
        QVERIFY(!QFileInfo::exists(plainTarget() + "/Gone"));
        QVERIFY(!QFile::exists(plainTarget() + "/P/spaced.txt"));
        // The leading slash does not make the path absolute: it is taken from the target folder
        // like the others.
        QVERIFY(!QFile::exists(plainTarget() + "/P/absolute.txt"));
        QVERIFY(!QFileInfo(plainTarget() + "/P/link").isSymLink());
        QCOMPARE(readFile(workspace->path() + "/outside.txt"), QByteArray("outside"));
        QCOMPARE(readFile(workspace->path() + "/elsewhere/inner.txt"), QByteArray("inner"));
        QCOMPARE(readFile(plainTarget() + "/P/kept.txt"), QByteArray("kept"));
        // The lines with a blank, "." and ".." could each stand for the target or the folder above
        // it, so the target is checked for itself.
        QVERIFY(QDir(plainTarget()).exists());
    }

    // A folder named in the list is removed with its content, but a link to a folder counts as one
    // entry and is not entered. inner.txt is therefore neither deleted nor counted.
    void cleanUpOfALinkedFolderRemovesOnlyTheLink()
    {
        server->writeIndex(headerLine(), "1%linked%\n");
        writeFile(workspace->path() + "/elsewhere/inner.txt", "inner");
        QDir().mkpath(plainTarget());
        QVERIFY(QFile::link(workspace->path() + "/elsewhere", plainTarget() + "/linked"));
        const QStringList messages = indexAndUpdate(plainTarget(), {}, true);
        QCOMPARE(messages, QStringList({removed(1), Success}));
        QVERIFY(!QFileInfo(plainTarget() + "/linked").isSymLink());
        QCOMPARE(readFile(workspace->path() + "/elsewhere/inner.txt"), QByteArray("inner"));
    }

    void pathsFromTheIndexNeverLeaveTheTarget_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("climbs out") << "../escaped.txt";
        QTest::newRow("climbs out below a package") << "P/../../escaped.txt";
        QTest::newRow("through a linked folder") << "linked/escaped.txt";
    }

    // The whole workspace is compared before and after, which covers both the target and its
    // surroundings. The refused path counts as one failed file, and nothing is asked for.
    void pathsFromTheIndexNeverLeaveTheTarget()
    {
        QFETCH(QString, path);
        server->writeIndex(headerLine() + packageLine("P", 7) + fileLine(path, "escaped"));
        // The server does have the files, so their absence afterwards comes from the refusal and
        // not from a failed download.
        writeFile(server->published() + "/escaped.txt", "escaped");
        writeFile(server->published() + "/linked/escaped.txt", "escaped");
        QDir().mkpath(workspace->path() + "/elsewhere");
        QDir().mkpath(plainTarget());
        QVERIFY(QFile::link(workspace->path() + "/elsewhere", plainTarget() + "/linked"));
        // Taken once the folders and the link are in place, so that only the window's own changes
        // could make a difference.
        const auto outsideBefore = snapshot(workspace->path());

        const QStringList messages = indexAndUpdate(plainTarget());

        QCOMPARE(snapshot(workspace->path()), outsideBefore);
        QCOMPARE(messages.filter("The path lies outside the target folder.").size(), 1);
        QCOMPARE(messages.last(), warning(1));
        QVERIFY(server->fileRequests().isEmpty());
    }

    // A line the update may not follow is told once at the check and never fetched; lines that
    // would have the update fetch a file again on every run are settled in the first one.
    void refusedLinesAreToldAndNeverFetched_data()
    {
        QTest::addColumn<QByteArray>("fileLines");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QStringList>("firstRequests");

        QTest::newRow("climbs out to a file beside the target")
            << fileLine("P/../../outside.txt", "outside") << "P/../../outside.txt" << QStringList{};
        QTest::newRow("through a linked folder")
            << fileLine("linked/outside.txt", "outside") << "linked/outside.txt" << QStringList{};
        QTest::newRow("ends in a slash") << fileLine("P/dir/", "dir") << "P/dir/" << QStringList{};
        // Both paths mean the same file but ask for different content. If both were followed, each
        // run would find one of them wrong and fetch again; the first line holds and the second is
        // refused.
        QTest::newRow("P/x and P/./x with other checksums")
            << fileLine("P/x", "one") + fileLine("P/./x", "two") << "P/./x" << QStringList{"P/x"};
        QTest::newRow("P/x and P//x with other checksums")
            << fileLine("P/x", "one") + fileLine("P//x", "two") << "P//x" << QStringList{"P/x"};
    }

    void refusedLinesAreToldAndNeverFetched()
    {
        QFETCH(QByteArray, fileLines);
        QFETCH(QString, refused);
        QFETCH(QStringList, firstRequests);
        server->writeIndex(headerLine() + packageLine("P", 3) + fileLines);
        writeFile(server->published() + "/P/x", "one");
        writeFile(server->published() + "/P/dir", "dir");
        // Has the very content the index lists for it. So neither a missing file nor a wrong
        // checksum can be the reason the path is refused.
        writeFile(workspace->path() + "/outside.txt", "outside");
        QDir().mkpath(plainTarget());
        // The link leads back to the workspace, so linked/outside.txt names the existing file
        // beside the target.
        QVERIFY(QFile::link(workspace->path(), plainTarget() + "/linked"));
        app = std::make_unique<AppHarness>(server->base(), plainTarget());

        QVERIFY(app->index());
        const QStringList checked = app->newMessages();
        QCOMPARE(checked.filter("Warning: The index names <" + refused + ">, which is neither checked nor downloaded: ")
                     .size(),
                 1);
        QCOMPARE(app->column(5), QStringList{"Not installed"});
        server->clearRequests();
        app->selectPackages();
        QVERIFY(app->update());
        QCOMPARE(server->fileRequests(), firstRequests);

        server->clearRequests();
        app->newMessages();
        app->selectPackages();
        QVERIFY(app->update());
        // The second run has nothing left to ask for: P/x is settled by the first, and the refused
        // line does not make its package fetch again.
        QCOMPARE(server->fileRequests(), QStringList{});
        QCOMPARE(readFile(workspace->path() + "/outside.txt"), QByteArray("outside"));
    }

    // A leading slash in the index is read as starting at the target folder, so /abs.txt lands in
    // the target and not at the root of the file system.
    void absoluteIndexPathStaysInside()
    {
        server->writeIndex(headerLine() + packageLine("P", 3) + fileLine("/abs.txt", "abs"));
        writeFile(server->root() + "/package/abs.txt", "abs");
        const QStringList messages = indexAndUpdate(plainTarget());
        QCOMPARE(readFile(plainTarget() + "/abs.txt"), QByteArray("abs"));
        QVERIFY(!QFile::exists("/abs.txt"));
        QCOMPARE(messages.last(), Success);
    }

    void everyFileUpdatedGivesUpToDate()
    {
        // Covers a file in a subfolder, one larger than the others, and names with spaces, which
        // have to survive the request and the path on disk alike.
        const QList<Package> packages{{"A", {{"1.obj", "one"}, {"tex/2.png", QByteArray(100000, 'p')}}},
                                      {"B b", {{"3 three.txt", "three"}}}};
        server->publishIndex(packages);
        writeFile(plainTarget() + "/A/1.obj", "stale");
        const QStringList messages = indexAndUpdate(plainTarget());
        QCOMPARE(messages.last(), Success);
        QCOMPARE(app->column(5), QStringList({"Up-to-date", "Up-to-date"}));
        // The target has to equal the published folder, less the two index files, which are not
        // part of any package. The comparison also finds files too many, such as leftover parts or
        // backups.
        QMap<QString, QByteArray> expected = snapshot(server->published());
        expected.remove("vireo-indexes.idx");
        expected.remove("vireo-indexes-for-delete.idx");
        QCOMPARE(snapshot(plainTarget()), expected);
        QVERIFY(app->button("NextButton")->isEnabled());
    }
};

VIREO_TEST_MAIN(TestUpdateRun)
#include "tst_updaterun.moc"
