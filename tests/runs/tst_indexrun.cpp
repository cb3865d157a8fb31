/*
 * Runs the application's index run from end to end against a local package server and a temporary
 * installation folder, and checks the table, the messages and the buttons that result. A test
 * publishes index files, puts files into the folder, builds an AppHarness on the two and starts a
 * run, then compares what the window shows. The harness has to come after the server is started,
 * because it takes the server's address. Settings, the transfer timeout and the local index copies
 * outlive a single test, so init() resets them before the next one.
 */
#include "appharness.h"
#include "collectionfixture.h"
#include "packageserver.h"
#include "requestpolicy.h"
#include "testprofile.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QAction>
#include <QProgressBar>
#include <QSettings>
#include <QtTest>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

#include "collectioncheck.h"
#include "mainwindow.h"
#include "settingskeys.h"

using namespace CollectionFixture;
using Response = HttpTestServer::Response;
using FileMap = QMap<QString, QByteArray>;

namespace {

// These texts are compared whole with the message list, so a change of wording in the application
// has to be repeated here.
const QString Downloading = "Downloading the index files from the server \"127.0.0.1\" ...";
const QString Congratulations = "Congratulations! All the packages are fully up-to-date.";
const QString SelectAndUpdate = "Select the packages you want to update and click \"Update\".";
const QString Failed = "Cannot get indexing successfully done!";

// Both figures are passed in as already formatted text, right-aligned to ten characters: 1572864
// bytes / 1048576 is "      1.50", with six leading blanks.
QString report(const QString &outstanding, const QString &listed)
{
    return "To make all the packages up-to-date you have to download " + outstanding + " MB of "
           + listed + " MB";
}

// Hashing four gibibytes of zeros takes seconds on any machine: long enough to act during it.
const qint64 LongCheckSize = 4LL * 1024 * 1024 * 1024;

// With an empty name this gives the folder itself, which localCopies() uses to list what a run
// left behind.
QString localCopy(const QString &name)
{
    return QDir::homePath() + "/.config/Vireo-Updater/" + name;
}

} // namespace

// A slot ending in _data fills the table for the test of the same name. QtTest runs that test once
// per row, with init() and cleanup() around each row.
class TestIndexRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<PackageServer> server;
    // Stands for the installed collection. The folder outlives cleanup() and is deleted when
    // init() assigns the next one or when the test object goes.
    std::unique_ptr<QTemporaryDir> target;

    // Puts both index files on the server. A failing QVERIFY in this or another helper marks the
    // test as failed but returns only from the helper, so the test body runs on.
    void publishIndex(const QByteArray &index, const QByteArray &deleteIndex = QByteArray())
    {
        QVERIFY(server->writeIndex(index, deleteIndex));
    }

    // A package whose one file takes seconds to check, and a small one beside it.
    void publishLongCheck()
    {
        // The line for the big file is written by hand because fileLine() would need its content.
        // The listed size equals the size on disk, so size alone cannot settle the file and its
        // bytes have to be read.
        publishIndex(headerLine() + packageLine("Big", LongCheckSize) + "10%Big/zeros.bin%"
                     + QByteArray::number(LongCheckSize) + "%0123456789abcdef0123456789abcdef\n"
                     + packageLine("Small", 3) + fileLine("Small/f", "abc"));
        installFiles({{"Small/f", "abc"}});
        // Constructing the QFile only stores the path. The folder has to exist by the time of
        // open(), hence mkpath() in between; resize() then gives the length without writing four
        // gibibytes.
        QFile big(target->path() + "/Big/zeros.bin");
        QVERIFY(QDir().mkpath(target->path() + "/Big"));
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(LongCheckSize));
    }

    // Lets a test act in the middle of a check. It keeps the event loop running while it waits and
    // returns false if the bar has not left zero on its scale of 1000 within 20 seconds.
    static bool checkUnderWay(AppHarness &app)
    {
        const QProgressBar *bar = app.window()->findChild<QProgressBar *>("progressBar");
        return QTest::qWaitFor([&] { return bar->maximum() == 1000 && bar->value() > 0; }, 20000);
    }

    // Keys are paths relative to the target folder. No parent folders are made here, so
    // writeFile() has to provide them.
    void installFiles(const FileMap &files)
    {
        for (auto it = files.begin(); it != files.end(); ++it)
            QVERIFY(writeFile(target->path() + "/" + it.key(), it.value()));
    }

private slots:
    // QtTest calls this before each test and each data row, so no row sees the files or settings
    // of the one before.
    void init()
    {
        TestProfile::clearSettings();
        // The timeout is static, and some tests shorten it to 300 ms; without this line the short
        // value would carry over to the tests after them.
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(30000));
        target = std::make_unique<QTemporaryDir>();
        server = std::make_unique<PackageServer>();
        QVERIFY(server->start());
        QDir(QDir::homePath() + "/.config/Vireo-Updater").removeRecursively();
    }

    // Runs after the test function has returned, also when a check failed, so the test's local
    // AppHarness is already destroyed when the server goes.
    void cleanup()
    {
        server.reset();
    }

    // The names, ids and statuses are listed in the order of the table rows, while an id is the
    // position of the package line in the index, counted from zero.
    void packagesAndStatuses_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<FileMap>("installed");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("reportLine");

        const QByteArray abc = "abc";
        const QByteArray header = headerLine();
        // The index lists C, A, B, which get the ids 0, 1, 2. Sorted by name the rows are A, B, C,
        // so the id column reads 1, 2, 0.
        QTest::newRow("sorted by name, #ID travels with the row")
            << header + packageLine("C", 3) + fileLine("C/f", abc) + packageLine("A", 3)
                   + fileLine("A/f", abc) + packageLine("B", 3) + fileLine("B/f", abc)
            << FileMap{{"A/f", abc}, {"B/f", abc}, {"C/f", abc}} << QStringList{"A", "B", "C"}
            << QStringList{"1", "2", "0"} << QStringList{"Up-to-date", "Up-to-date", "Up-to-date"}
            << Congratulations;
        // Changed has the listed size but other content, and Mixed has one of its two files, so
        // both are out of date. Empty has no file lines and stays unknown. The few bytes to
        // download round to 0.00 MB, yet the report is shown and not the congratulation.
        QTest::newRow("every package code")
            << header + packageLine("Current", 3) + fileLine("Current/f", abc)
                   + packageLine("Absent", 3) + fileLine("Absent/f", abc)
                   + packageLine("Mixed", 6) + fileLine("Mixed/f", abc) + fileLine("Mixed/g", abc)
                   + packageLine("Changed", 3) + fileLine("Changed/f", abc)
                   + packageLine("Empty", 0)
            << FileMap{{"Current/f", abc}, {"Mixed/f", abc}, {"Changed/f", "abd"}}
            << QStringList{"Absent", "Changed", "Current", "Empty", "Mixed"}
            << QStringList{"1", "3", "0", "4", "2"}
            << QStringList{"Not installed", "Out-of-date", "Up-to-date", "Unknown state", "Out-of-date"}
            << report("      0.00", "      0.00");
        QTest::newRow("comment, header and blank lines between data lines")
            << header + "# a comment\n0 another header\n\n" + packageLine("P", 3) + "#x\n\n"
                   + fileLine("P/f", abc)
            << FileMap{{"P/f", abc}} << QStringList{"P"} << QStringList{"0"}
            << QStringList{"Up-to-date"} << Congratulations;
        // Short gets no row of its own, and Q/missing, which is not installed, must not be counted
        // for P. If it were, P would no longer be up to date.
        QTest::newRow("five-field package line ends the list above it")
            << header + packageLine("P", 3) + fileLine("P/f", abc) + "11%Short%3%x%1.0\n"
                   + fileLine("Q/missing", "0123456789")
            << FileMap{{"P/f", abc}} << QStringList{"P"} << QStringList{"0"}
            << QStringList{"Up-to-date"} << Congratulations;
        // loose/missing is not on disk, so examining it would replace the congratulation with a
        // download report.
        QTest::newRow("file lines before the first package are not examined")
            << header + fileLine("loose/missing", abc) + packageLine("P", 3) + fileLine("P/f", abc)
            << FileMap{{"P/f", abc}} << QStringList{"P"} << QStringList{"0"}
            << QStringList{"Up-to-date"} << Congratulations;
        // The word is compared with regard to case. R/f passes with any content, while "reserve"
        // for L/f is compared as a checksum with that of "zzz" and fails.
        QTest::newRow("Reserve is up to date whatever the content, reserve is a checksum")
            << header + packageLine("R", 3) + "10%R/f%3%Reserve%\n" + packageLine("L", 3)
                   + "10%L/f%3%reserve\n"
            << FileMap{{"R/f", "zzz"}, {"L/f", "zzz"}} << QStringList{"L", "R"}
            << QStringList{"1", "0"} << QStringList{"Out-of-date", "Up-to-date"}
            << report("      0.00", "      0.00");
        QTest::newRow("upper-case checksum never matches")
            << header + packageLine("U", 3) + "10%U/f%3%" + md5Of(abc).toUpper().toLatin1() + "\n"
            << FileMap{{"U/f", abc}} << QStringList{"U"} << QStringList{"0"}
            << QStringList{"Out-of-date"} << report("      0.00", "      0.00");
        // The checksum is right for the three bytes on disk, so only the listed size of 4 can make
        // the package out of date.
        QTest::newRow("size differs whatever the checksum")
            << header + packageLine("S", 4) + "10%S/f%4%" + md5Of(abc).toLatin1() + "\n"
            << FileMap{{"S/f", abc}} << QStringList{"S"} << QStringList{"0"}
            << QStringList{"Out-of-date"} << report("      0.00", "      0.00");
        // Installing D/f/inner turns D/f into a folder, although the index lists it as a file.
        QTest::newRow("directory at a file's path counts as missing")
            << header + packageLine("D", 3) + fileLine("D/f", abc)
            << FileMap{{"D/f/inner", abc}} << QStringList{"D"} << QStringList{"0"}
            << QStringList{"Not installed"} << report("      0.00", "      0.00");
        // A listed file of zero bytes still counts as a file, so the package is up to date and not
        // unknown like a package without file lines.
        QTest::newRow("empty file with the digest of zero bytes")
            << header + packageLine("E", 0) + "10%E/empty%0%d41d8cd98f00b204e9800998ecf8427e\n"
            << FileMap{{"E/empty", QByteArray()}} << QStringList{"E"} << QStringList{"0"}
            << QStringList{"Up-to-date"} << Congratulations;
        QTest::newRow("non-ASCII file names are read as UTF-8")
            << header + packageLine(QString::fromUtf8("Ünïcödé"), 3)
                   + fileLine(QString::fromUtf8("Ünïcödé/straße.obj"), abc)
            << FileMap{{QString::fromUtf8("Ünïcödé/straße.obj"), abc}}
            << QStringList{QString::fromUtf8("Ünïcödé")} << QStringList{"0"}
            << QStringList{"Up-to-date"} << Congratulations;
        QTest::newRow("CR LF line ends")
            << QByteArray(header + packageLine("W", 3) + fileLine("W/f", abc)).replace("\n", "\r\n")
            << FileMap{{"W/f", abc}} << QStringList{"W"} << QStringList{"0"}
            << QStringList{"Up-to-date"} << Congratulations;
        // 1572864 bytes are 1.50 MB and 19398656 bytes are 18.50 MB. Only the first is
        // outstanding, while the second figure of the report is the sum of both, 20.00 MB.
        QTest::newRow("some to download: megabytes keep their blanks")
            << header + packageLine("Missing", 1572864) + "10%Missing/a.bin%1572864%Reserve\n"
                   + packageLine("Present", 19398656) + "10%Present/b.bin%19398656%Reserve\n"
            << FileMap{{"Present/b.bin", QByteArray(19398656, 'b')}}
            << QStringList{"Missing", "Present"} << QStringList{"0", "1"}
            << QStringList{"Not installed", "Up-to-date"} << report("      1.50", "     20.00");
    }

    void packagesAndStatuses()
    {
        QFETCH(QByteArray, index);
        QFETCH(FileMap, installed);
        QFETCH(QStringList, names);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, statuses);
        QFETCH(QString, reportLine);
        publishIndex(index);
        installFiles(installed);
        AppHarness app(server->base(), target->path());

        // A true result means that the run ended, not that it succeeded; the failure tests rely on
        // the same call.
        QVERIFY(app.index());

        QCOMPARE(app.column(1), names);
        QCOMPARE(app.column(0), ids);
        QCOMPARE(app.column(5), statuses);
        QStringList expected{Downloading, reportLine};
        // The request to select packages follows only a report with something outstanding.
        if (reportLine != Congratulations)
            expected << SelectAndUpdate;
        QCOMPARE(app.newMessages(), expected);
        // "NextButton" is the "Update" button and "PrevButton" starts an index run. After a
        // successful run both can be used.
        QVERIFY(app.button("NextButton")->isEnabled());
        QVERIFY(app.button("PrevButton")->isEnabled());
    }

    // A name that Windows, FAT or exFAT cannot hold is told once, by its path, and its line is
    // passed over; names that every file system holds, blanks and non-ASCII letters included,
    // are examined as ever.
    void unholdableNamesArePassedOver_data()
    {
        // An empty refusal marks a path that has to be accepted.
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("refusal");

        const QString boeing = QStringLiteral("Vireo Boeing 737");
        // Holds only the beginning of the message; each row appends its reason. The test compares
        // beginnings, so a reason may stop before the message does.
        const QString passedOver = QStringLiteral("Error: The index file lists <%1>, which is passed over: the name \"%2\" ");
        QTest::newRow("colon in a file name")
            << boeing << boeing + "/q:x.obj" << passedOver.arg(boeing + "/q:x.obj", "q:x.obj") + "contains \":\"";
        QTest::newRow("backslash in a file name")
            << boeing << boeing + "/a\\b.obj" << passedOver.arg(boeing + "/a\\b.obj", "a\\b.obj") + "contains \"\\\"";
        QTest::newRow("device name as a folder")
            << boeing << boeing + "/aux/a.obj" << passedOver.arg(boeing + "/aux/a.obj", "aux") + "is the name of a Windows device";
        QTest::newRow("device name with an extension")
            << boeing << boeing + "/CON.obj" << passedOver.arg(boeing + "/CON.obj", "CON.obj") + "is the name of a Windows device";
        QTest::newRow("folder name ending in a dot")
            << boeing << boeing + "/sub./a.obj" << passedOver.arg(boeing + "/sub./a.obj", "sub.") + "ends in a dot";
        QTest::newRow("file name ending in a space")
            << boeing << boeing + "/a.obj " << passedOver.arg(boeing + "/a.obj ", "a.obj ") + "ends in a dot or a space";
        // Here the offending name is the package folder itself. The file line is refused, but the
        // package keeps its row under the name with the blank.
        QTest::newRow("package folder ending in a space")
            << "Pack " << "Pack /a.obj" << passedOver.arg("Pack /a.obj", "Pack ") + "ends in a dot or a space";
        // Covers a leading blank, letters outside ASCII and a name that merely begins with "con".
        QTest::newRow("names every file system holds")
            << boeing << QString::fromUtf8("Vireo Boeing 737/ lead/Flügel 飛行機/console.obj") << QString();
        // Device numbers run from 1 to 9, so COM0 and LPT10 are ordinary names, and "aux" counts
        // only when it stands before the first dot.
        QTest::newRow("names like device names but none")
            << boeing << boeing + "/COM0/LPT10.aux.txt" << QString();
    }

    void unholdableNamesArePassedOver()
    {
        QFETCH(QString, package);
        QFETCH(QString, path);
        QFETCH(QString, refusal);
        const QByteArray abc = "abc";
        // Kept shows that a refused line leaves the other package alone.
        publishIndex(headerLine() + packageLine("Kept", 3) + fileLine("Kept/a.obj", abc)
                     + packageLine(package, 3) + fileLine(path, abc));
        // Installed, so that a file line that were examined would be up to date.
        installFiles({{"Kept/a.obj", abc}, {path, abc}});
        AppHarness app(server->base(), target->path());

        QVERIFY(app.index());

        QCOMPARE(app.column(1), QStringList({"Kept", package}));
        // Once its only file line is passed over, the package has no files left to examine and
        // ends up like one without file lines. Nothing is outstanding then, so the congratulation
        // still follows the refusal.
        const QString status = refusal.isEmpty() ? "Up-to-date" : "Unknown state";
        QCOMPARE(app.column(5), QStringList({"Up-to-date", status}));
        const QStringList messages = app.newMessages();
        const QStringList expected = refusal.isEmpty() ? QStringList{Downloading, Congratulations}
                                                       : QStringList{Downloading, refusal, Congratulations};
        // Comparing the counts first proves that the refusal is told once, and keeps
        // expected.at(i) below within range.
        QVERIFY2(messages.size() == expected.size(), qPrintable(messages.join('\n')));
        for (int i = 0; i < messages.size(); ++i)
            QVERIFY2(messages.at(i).startsWith(expected.at(i)), qPrintable(messages.join('\n')));
    }

    // Installed an hour ago, so that what the check reads may be trusted the next time.
    void ageInstalledFiles(const FileMap &files)
    {
        // QtTest runs only slots without parameters as tests, so this helper is not taken for one
        // although it stands among them.
        for (auto it = files.begin(); it != files.end(); ++it) {
            struct timespec times[2];
            clock_gettime(CLOCK_REALTIME, &times[0]);
            times[0].tv_sec -= 3600;
            // The first entry is the access time and the second the modification time; utimensat()
            // sets both.
            times[1] = times[0];
            const QByteArray path = QFile::encodeName(target->path() + "/" + it.key());
            QVERIFY(utimensat(AT_FDCWD, path.constData(), times, 0) == 0);
        }
    }

    // Three runs on unchanged files: the first reads them, the second reads none because their
    // times are old enough, and the one started by the action reads all three again.
    void verifyAllFilesReadsEveryFileAgain()
    {
        const FileMap files{{"A/f", "abc"}, {"A/g", "defg"}, {"B/h", "hij"}};
        publishIndex(headerLine() + packageLine("A", 7) + fileLine("A/f", "abc") + fileLine("A/g", "defg")
                     + packageLine("B", 3) + fileLine("B/h", "hij"));
        installFiles(files);
        ageInstalledFiles(files);
        AppHarness app(server->base(), target->path());
        QVERIFY(app.index());
        // The counter covers the whole process, including earlier tests, so only differences
        // between two readings mean anything.
        const quint64 afterFirst = CollectionCheck::filesHashedInProcess();
        QVERIFY(app.index());
        QCOMPARE(CollectionCheck::filesHashedInProcess(), afterFirst);
        QCOMPARE(app.column(5), QStringList({"Up-to-date", "Up-to-date"}));

        auto *verify = app.window()->findChild<QAction *>("actionVerifyAllFiles");
        QVERIFY(verify);
        QCOMPARE(verify->shortcut(), QKeySequence("Ctrl+Shift+I"));
        QVERIFY(verify->isEnabled());
        // Drops the messages of the two earlier runs, so that the comparison below sees only those
        // of the verifying run.
        app.newMessages();
        verify->trigger();
        QVERIFY(app.waitForIndexEnd(20000));
        QCOMPARE(CollectionCheck::filesHashedInProcess(), afterFirst + files.size());
        QCOMPARE(app.newMessages(), QStringList({Downloading, Congratulations}));
        QCOMPARE(app.column(5), QStringList({"Up-to-date", "Up-to-date"}));
    }

    // B/h was hashed by the first run, and A/f and A/g are written by the update. The check after
    // the update therefore has no file left to read, and the counter must not move.
    void recheckAfterUpdateReadsNothingItWrote()
    {
        // File names are relative to their package here, so "h" in package B is installed as B/h.
        const QList<Package> packages{{"A", {{"f", "abc"}, {"g", "defg"}}}, {"B", {{"h", "hij"}}}};
        publishIndex(publish(server->published(), packages));
        installFiles({{"B/h", "hij"}});
        ageInstalledFiles({{"B/h", "hij"}});
        AppHarness app(server->base(), target->path());
        QVERIFY(app.index());
        QCOMPARE(app.column(5), QStringList({"Not installed", "Up-to-date"}));
        const quint64 beforeUpdate = CollectionCheck::filesHashedInProcess();
        app.selectPackages({"A"});
        QVERIFY(app.update());
        QCOMPARE(app.column(5), QStringList({"Up-to-date", "Up-to-date"}));
        QCOMPARE(CollectionCheck::filesHashedInProcess(), beforeUpdate);
    }

    void cancelDuringCheck()
    {
        publishLongCheck();
        AppHarness app(server->base(), target->path());
        // Presses the button directly, because app.index() returns only when the run has ended and
        // the test has to act before that.
        QTest::mousePress(app.button("PrevButton"), Qt::LeftButton);
        QVERIFY(checkUnderWay(app));
        QVERIFY(app.button("CancelButton")->isEnabled());

        QTest::mousePress(app.button("CancelButton"), Qt::LeftButton);

        // Two seconds are meant to be too short for the check to finish by itself, so the run has
        // to end through the cancel.
        QVERIFY(app.waitForIndexEnd(2000));
        QCOMPARE(app.newMessages(), QStringList({Downloading, Failed}));
        QVERIFY(!app.button("NextButton")->isEnabled());
        QVERIFY(!app.button("CancelButton")->isEnabled());
        QCOMPARE(app.table()->rowCount(), 0);

        // Nothing of the cancelled run stands in the way of the next one.
        QVERIFY(QFile::resize(target->path() + "/Big/zeros.bin", 3));
        // The big file now has 3 bytes instead of the listed size, so it is out of date by its
        // size and this run does not depend on another long read. 4294967296 / 1048576 gives the
        // 4096.00 MB below; the 3 bytes of Small vanish in the rounding.
        QVERIFY(app.index());
        QCOMPARE(app.column(1), QStringList({"Big", "Small"}));
        QCOMPARE(app.column(5), QStringList({"Out-of-date", "Up-to-date"}));
        QCOMPARE(app.newMessages(), QStringList({Downloading, report("   4096.00", "   4096.00"), SelectAndUpdate}));
        QVERIFY(app.button("NextButton")->isEnabled());
        QVERIFY(!app.button("CancelButton")->isEnabled());
    }

    void closingTheWindowEndsTheCheck()
    {
        publishLongCheck();
        // Held by pointer so that the destruction of the harness falls inside the measured time.
        auto app = std::make_unique<AppHarness>(server->base(), target->path());
        QTest::mousePress(app->button("PrevButton"), Qt::LeftButton);
        QVERIFY(checkUnderWay(*app));
        QElapsedTimer closing;
        closing.start();
        app->window()->close();
        app.reset();
        // Closing must not wait for the four gibibytes to be read. On failure the elapsed
        // milliseconds are printed.
        QVERIFY2(closing.elapsed() < 1000, qPrintable(QString::number(closing.elapsed())));
    }

    void updateWaitsForAnIndexOfTheNewFolder()
    {
        publishIndex(headerLine() + packageLine("P", 3) + fileLine("P/f", "abc"));
        Response slow = Response::body(headerLine() + packageLine("P", 3) + fileLine("P/f", "abc"));
        // The delay keeps the download under way while the folder setting is changed below. The
        // response is used once, so the second run gets the published file without delay.
        slow.delayMs = 300;
        server->setResponseOnce("/package/vireo-indexes.idx", slow);
        AppHarness app(server->base(), target->path());
        QTest::mousePress(app.button("PrevButton"), Qt::LeftButton);
        QTemporaryDir other;
        QSettings(SettingsKeys::Organisation, SettingsKeys::Application).setValue(SettingsKeys::FolderName, other.path());
        QVERIFY(app.waitForIndexEnd(10000));
        // The run still ends with its normal report, but it described the old folder, so "Update"
        // stays disabled until the new folder has been indexed.
        QCOMPARE(app.newMessages(), QStringList({Downloading, report("      0.00", "      0.00"), SelectAndUpdate}));
        QVERIFY(!app.button("NextButton")->isEnabled());

        QVERIFY(app.index());
        QVERIFY(app.button("NextButton")->isEnabled());
    }

    void updateWaitsForAnIndexOfTheNewServer()
    {
        const QByteArray index = headerLine() + packageLine("P", 3) + fileLine("P/f", "abc");
        publishIndex(index);
        // The same index is published under a second address, so the two runs differ only in the
        // server they asked.
        QVERIFY(writeFile(server->root() + "/other/vireo-indexes.idx", index));
        QVERIFY(writeFile(server->root() + "/other/vireo-indexes-for-delete.idx", QByteArray()));
        Response slow = Response::body(index);
        slow.delayMs = 300;
        server->setResponseOnce("/package/vireo-indexes.idx", slow);
        AppHarness app(server->base(), target->path());
        QTest::mousePress(app.button("PrevButton"), Qt::LeftButton);
        QSettings(SettingsKeys::Organisation, SettingsKeys::Application)
            .setValue(SettingsKeys::CurServer, server->baseUrl() + "other/");
        QVERIFY(app.waitForIndexEnd(10000));
        QCOMPARE(app.newMessages(), QStringList({Downloading, report("      0.00", "      0.00"), SelectAndUpdate}));
        QVERIFY(!app.button("NextButton")->isEnabled());

        QVERIFY(app.index());
        // Proves that the second run went to the new address and did not reuse what the first had
        // fetched.
        QVERIFY(server->requestedPaths().contains("/other/vireo-indexes.idx"));
        QVERIFY(app.button("NextButton")->isEnabled());
    }

    void rowCells()
    {
        // The line for Open has no closing "%", so its last field keeps the line end, which shows
        // up in the version cell. The one for Closed has it, so its last field is plain "final".
        // The third line has too few fields and gives no row.
        publishIndex(headerLine() + "11%Open%1572864%x%2.1%beta\n" + "11%Closed%1024%x%1.0%final%\n"
                     + "11%%Two fields\n");
        AppHarness app(server->base(), target->path());
        QVERIFY(app.index());

        QCOMPARE(app.column(1), QStringList({"Closed", "Open"}));
        QCOMPARE(app.cell("Open", 3), QStringLiteral("2.1 (beta\n)"));
        QCOMPARE(app.cell("Closed", 3), QStringLiteral("1.0 (final)"));
        QCOMPARE(app.cell("Open", 4), QStringLiteral("      1.50"));
        // Neither package has file lines, and -999 is the code behind "Unknown state".
        QCOMPARE(app.cell("Open", 6), QStringLiteral("-999"));
        // Row 1 is Open, since Closed sorts before it.
        const QTableWidgetItem *status = app.table()->item(1, 5);
        QCOMPARE(status->foreground().color(), QColor(Qt::darkGray));
    }

    // A is current, B has other content and C is absent, which gives the codes 0, 1 and -1 in the
    // last column compared.
    void statusColours()
    {
        const QByteArray abc = "abc";
        publishIndex(headerLine() + packageLine("A", 3) + fileLine("A/f", abc) + packageLine("B", 3)
                     + fileLine("B/f", abc) + packageLine("C", 3) + fileLine("C/f", abc));
        installFiles({{"A/f", abc}, {"B/f", "xyz"}});
        AppHarness app(server->base(), target->path());
        QVERIFY(app.index());
        QCOMPARE(app.table()->item(0, 5)->foreground().color(), QColor(Qt::darkGreen));
        QCOMPARE(app.table()->item(1, 5)->foreground().color(), QColor(Qt::red));
        QCOMPARE(app.table()->item(2, 5)->foreground().color(), QColor(Qt::darkRed));
        QCOMPARE(app.column(6), QStringList({"0", "1", "-1"}));
    }

    // The listed total is 4 GiB and the installed part 3 GiB, both beyond a signed 32-bit number,
    // so sums kept in one would overflow.
    void totalsBeyondTwoGibibytes()
    {
        const qint64 large = 3LL * 1024 * 1024 * 1024;
        const qint64 missing = 1LL * 1024 * 1024 * 1024;
        // In "%%1%" only "%1" is replaced by arg(); the signs around it remain as field
        // separators, giving "%3221225472%".
        publishIndex(headerLine() + packageLine("Big", large + missing)
                     + QStringLiteral("10%Big/sparse.bin%%1%Reserve\n").arg(large).toUtf8()
                     + QStringLiteral("10%Big/missing.bin%%1%Reserve\n").arg(missing).toUtf8());
        // Only the length of this file matters, since its index line says Reserve and its content
        // is not compared.
        QFile sparse(target->path() + "/Big/sparse.bin");
        QVERIFY(QDir().mkpath(target->path() + "/Big"));
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        QVERIFY(sparse.resize(large));
        sparse.close();
        AppHarness app(server->base(), target->path());

        QVERIFY(app.index());

        // Just the missing file counts as outstanding, 1024 MB, and not the whole package of 4096
        // MB.
        QCOMPARE(app.newMessages(), QStringList({Downloading, report("   1024.00", "   4096.00"), SelectAndUpdate}));
        QCOMPARE(app.cell("Big", 4), QStringLiteral("   4096.00"));
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("empty index file") << QByteArray() << QStringList{"Error: The index file has zero size!"};
        // Comment lines are passed over further down, but the first line has to be the header,
        // even when a header follows directly.
        QTest::newRow("first line is a comment")
            << QByteArray("# comment\n0 header\n") + packageLine("P", 1)
            << QStringList{"Error: The index file has wrong format!"};
        QTest::newRow("first line is a package line")
            << packageLine("P", 1) << QStringList{"Error: The index file has wrong format!"};
    }

    void failures()
    {
        QFETCH(QByteArray, index);
        QFETCH(QStringList, errors);
        publishIndex(index);
        AppHarness app(server->base(), target->path());
        QVERIFY(app.index());
        // Each of these runs reports its error once and then the general failure.
        QCOMPARE(app.newMessages(), QStringList{Downloading} + errors + QStringList{Failed});
        QVERIFY(!app.button("NextButton")->isEnabled());
    }

    void missingIndexAfterDeleteIndexArrived()
    {
        publishIndex(headerLine());
        // The delay lets the delete index arrive first, so the run has one finished download when
        // the other fails. The lambda is called on the spot to build the delayed answer.
        server->setResponse("/package/vireo-indexes.idx", [] {
            Response answer = Response::status(404, "Not Found");
            answer.delayMs = 200;
            return answer;
        }());
        AppHarness app(server->base(), target->path());
        QVERIFY(app.index());
        QCOMPARE(app.newMessages(), QStringList({Downloading, "Error : 404 - Not Found.", Failed}));
        QVERIFY(!app.button("NextButton")->isEnabled());
    }

    void failureAbortsTheOtherDownload()
    {
        publishIndex(headerLine());
        // The delete index stalls, so it can end only by being aborted after the 500 of the other
        // download. The abort is reported too, which explains the second pair of messages.
        server->setResponse("/package/vireo-indexes-for-delete.idx", Response::stall());
        server->setResponse("/package/vireo-indexes.idx", Response::status(500, "Internal Server Error"));
        AppHarness app(server->base(), target->path());
        QVERIFY(app.index());
        QCOMPARE(app.newMessages(), QStringList({Downloading, "Error : 500 - Internal Server Error.",
                                                 Failed, "Error : 0 - .", Failed}));
    }

    void connectionRefused()
    {
        // The address is taken while the server still runs; after stop() nothing listens there.
        const QString address = server->baseUrl() + "package/";
        server->stop();
        AppHarness app(address, target->path());
        QVERIFY(app.index());
        const QStringList messages = app.newMessages();
        // Only the first three messages are compared, as the second download may add its own.
        QCOMPARE(messages.mid(0, 3), QStringList({Downloading, "Error : 0 - .", Failed}));
        QVERIFY(!app.button("NextButton")->isEnabled());
    }

    void parsedOnceWhicheverEndsLast_data()
    {
        QTest::addColumn<QString>("slowPath");
        QTest::newRow("index last") << "/package/vireo-indexes.idx";
        QTest::newRow("delete index last") << "/package/vireo-indexes-for-delete.idx";
    }

    // Parsing has to wait for both downloads. Each row delays one of them, and a single
    // congratulation at the end shows that the result was handled once.
    void parsedOnceWhicheverEndsLast()
    {
        QFETCH(QString, slowPath);
        const QByteArray index = headerLine() + packageLine("P", 3) + fileLine("P/f", "abc");
        publishIndex(index, "1%P/old%\n");
        // A response set for a path replaces the published file, so the slow one must carry the
        // content that belongs to its path.
        Response slow = Response::body(slowPath.endsWith("delete.idx") ? QByteArray("1%P/old%\n") : index);
        slow.delayMs = 300;
        server->setResponse(slowPath, slow);
        installFiles({{"P/f", "abc"}});
        AppHarness app(server->base(), target->path());
        QVERIFY(app.index());
        QCOMPARE(app.newMessages(), QStringList({Downloading, Congratulations}));
        QCOMPARE(app.column(1), QStringList{"P"});
    }

    // An empty delete index is valid, whereas an empty index file ends the run with an error.
    void emptyDeleteIndexIsAccepted()
    {
        publishIndex(headerLine() + packageLine("P", 0), QByteArray());
        AppHarness app(server->base(), target->path());
        QVERIFY(app.index());
        QCOMPARE(app.newMessages(), QStringList({Downloading, Congratulations}));
    }

    // The file name is appended to the address as it stands, so "package" becomes
    // "packagevireo-indexes.idx" and no slash is put in between.
    void baseAddressWithoutSlash()
    {
        // The index at the usual address lists no package, so the row for P can come only from the
        // joined address.
        publishIndex(headerLine());
        QVERIFY(writeFile(server->root() + "/packagevireo-indexes.idx", headerLine() + packageLine("P", 0)));
        QVERIFY(writeFile(server->root() + "/packagevireo-indexes-for-delete.idx", QByteArray()));
        AppHarness app(server->baseUrl() + "package", target->path());
        QVERIFY(app.index());
        QVERIFY(server->requestedPaths().contains("/packagevireo-indexes.idx"));
        QVERIFY(server->requestedPaths().contains("/packagevireo-indexes-for-delete.idx"));
        QCOMPARE(app.column(1), QStringList{"P"});
    }

    void localCopies()
    {
        // init() removed the folder, so whatever is found in it later was written by this run.
        QVERIFY(!QDir(QDir::homePath() + "/.config/Vireo-Updater").exists());
        const QByteArray index = headerLine() + packageLine("P", 0);
        publishIndex(index, "3%gone%\n");
        AppHarness app(server->base(), target->path());
        QVERIFY(app.index());
        QCOMPARE(readFile(localCopy("vireo-indexes.idx")), index);
        QCOMPARE(readFile(localCopy("vireo-indexes-for-delete.idx")), QByteArray("3%gone%\n"));

        // A failed download never leaves the previous content behind, nor a part of the new one.
        server->setResponse("/package/vireo-indexes.idx", Response::cutOff(5));
        // The run ends with an incomplete download of the index, which must leave no file under
        // its name.
        QVERIFY(app.index());
        QVERIFY(!QFile::exists(localCopy("vireo-indexes.idx")));
        // The delete index is in place only when it arrived whole before the failure ended the run.
        const QStringList left = QDir(localCopy("")).entryList(QDir::Files | QDir::Hidden);
        QVERIFY(left.isEmpty() || left == QStringList{"vireo-indexes-for-delete.idx"});
        if (!left.isEmpty())
            QCOMPARE(readFile(localCopy("vireo-indexes-for-delete.idx")), QByteArray("3%gone%\n"));
        // The rows of the previous run stay, but "Update" does not come back.
        QCOMPARE(app.column(1), QStringList{"P"});
        QVERIFY(!app.button("NextButton")->isEnabled());
    }

    void redirects_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("followed to the index") << "/elsewhere/index.idx" << QStringList{Downloading, Congratulations};
        QTest::newRow("followed to nothing")
            << "/elsewhere/none.idx" << QStringList{Downloading, "Error : 404 - Not Found.", Failed};
    }

    void redirects()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, expected);
        const QByteArray index = headerLine() + packageLine("P", 0);
        // The usual address holds a valid index without packages. It must not be the one that is
        // saved.
        publishIndex("0 not this one\n");
        QVERIFY(writeFile(server->root() + "/elsewhere/index.idx", index));
        // baseUrl() ends in a slash, so the leading one of the location is cut off:
        // "/elsewhere/index.idx" becomes "elsewhere/index.idx".
        server->setResponse("/package/vireo-indexes.idx", Response::redirect(server->baseUrl() + location.mid(1)));
        AppHarness app(server->base(), target->path());
        QVERIFY(app.index());
        QCOMPARE(app.newMessages(), expected);
        if (expected.contains(Congratulations))
            QCOMPARE(readFile(localCopy("vireo-indexes.idx")), index);
    }

    void unfollowedRedirectIsAFailure()
    {
        publishIndex(headerLine() + packageLine("P", 0));
        // A redirect from HTTP to another scheme is not followed, so the run has no index to read
        // and must fail.
        server->setResponse("/package/vireo-indexes.idx", Response::redirect("ftp://127.0.0.1/x", 302));
        AppHarness app(server->base(), target->path());
        QVERIFY(app.index());
        const QStringList messages = app.newMessages();
        // Only the last message is fixed here; the wording of the error before it is left open.
        QCOMPARE(messages.last(), Failed);
        QVERIFY(!app.button("NextButton")->isEnabled());
    }

    void stalledServerTimesOut()
    {
        // Shortened so that the stalled download gives up quickly; init() restores the long value
        // for the next test.
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(300));
        publishIndex(headerLine());
        server->setResponse("/package/vireo-indexes.idx", Response::stall());
        AppHarness app(server->base(), target->path());
        QVERIFY(app.index(10000));
        const QStringList messages = app.newMessages();
        QCOMPARE(messages.first(), Downloading);
        QVERIFY(messages.contains("Error : 0 - ."));
        QCOMPARE(messages.last(), Failed);
    }

    // An address may carry a user and password; the message list is no place for the password.
    void passwordInAddressIsNotShown()
    {
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(300));
        publishIndex(headerLine());
        server->setResponse("/package/vireo-indexes.idx", Response::stall());
        // replace() changes the string it is called on, so it works on a copy of the address.
        const QString withCredentials = QString(server->base()).replace("http://", "http://reader:s3cret@");
        AppHarness app(withCredentials, target->path());
        QVERIFY(app.index(10000));
        const QStringList messages = app.newMessages();
        // The user name stays in the address while the password and its colon are gone, and the
        // message appears exactly once.
        QVERIFY(messages.filter("No data arrived from <http://reader@127.0.0.1:").size() == 1);
        QVERIFY(messages.filter("s3cret").isEmpty());
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated meta-object code has to be
// included below.
VIREO_TEST_MAIN(TestIndexRun)
#include "tst_indexrun.moc"
