// A path that is a file in one publication and a folder in the next (or the other way round),
// published with the real vireo-publish and updated through the window: one update brings the
// new layout, and nothing that neither index names is removed to make room.

#include "appharness.h"
#include "cleanupplan.h"
#include "collectionfixture.h"
#include "packageserver.h"
#include "placingrules.h"
#include "requestpolicy.h"
#include "testprofile.h"
#include "toolreport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifndef VIREO_PUBLISH_EXECUTABLE
#error "tests/CMakeLists.txt must pass VIREO_PUBLISH_EXECUTABLE, the path of the vireo-publish tool"
#endif

using namespace CollectionFixture;

namespace {
// Compared for equality with the last message of an update, so an extra word or a changed
// punctuation mark in that message fails the tests.
const QString Success = QStringLiteral("Updating process is successfully done!");
} // namespace

// The first two tests publish, update, change the published tree, then publish and update again.
// The later ones build a CleanupPlan directly on files written below the target, so they need no
// publication even though init() starts a server for them too.
class TestFileFolderChange : public QObject
{
    Q_OBJECT

    std::unique_ptr<PackageServer> server;
    // Holds both the target and the copy of the previous index. It lives until the next init()
    // replaces it, or until the test object is destroyed.
    std::unique_ptr<QTemporaryDir> workspace;
    std::unique_ptr<AppHarness> app;

    // A folder inside the workspace rather than its root, so that previous.idx lies beside the
    // installed files and not among them.
    QString target() const { return workspace->path() + "/CSL"; }

    // Runs the tool on the server's folder and hands it the index of the publication before, if
    // there is one. The first call in a test finds no index and passes no --previous; the second
    // passes a copy of the index the first one left. Returns false on failure, so callers have to
    // wrap it in QVERIFY.
    bool publishWithPrevious()
    {
        const QString previous = workspace->path() + "/previous.idx";
        // QFile::copy does not overwrite, so a copy left by an earlier call would make the next
        // one fail.
        QFile::remove(previous);
        const QString index = server->published() + "/" + IndexName;
        // A missing index is normal for a first publication; only an index that exists and cannot
        // be copied is an error.
        if (QFile::exists(index) && !QFile::copy(index, previous))
            return false;
        QStringList arguments{"--quiet", server->published()};
        if (QFile::exists(previous))
            arguments = QStringList{"--previous", previous} + arguments;
        QProcess tool;
        tool.start(QStringLiteral(VIREO_PUBLISH_EXECUTABLE), arguments);
        // waitForFinished() also returns false when the tool could not be started, and the exit
        // status and code are looked at only after it succeeds.
        if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
            qWarning("%s", qPrintable(ToolReport::of(tool)));
            return false;
        }
        return true;
    }

private slots:
    void init()
    {
        TestProfile::clearSettings();
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(30000));
        workspace = std::make_unique<QTemporaryDir>();
        QDir().mkpath(target());
        server = std::make_unique<PackageServer>();
        QVERIFY(server->start());
        // Comes last because it needs the address of the running server and the target folder made
        // above.
        app = std::make_unique<AppHarness>(server->base(), target());
    }

    void cleanup()
    {
        // The application goes before the server whose address it was given.
        app.reset();
        server.reset();
    }

    void fileBecomesFolder()
    {
        writeFile(server->published() + "/P/x", "x as a file");
        writeFile(server->published() + "/P/keep.txt", "keep");
        QVERIFY(publishWithPrevious());
        QCOMPARE(app->indexAndUpdate().last(), Success);
        QCOMPARE(readFile(target() + "/P/x"), QByteArray("x as a file"));
        // Written after the first update, so neither index names it; it has to outlive the change
        // of x beside it.
        writeFile(target() + "/P/mine.txt", "the user's");

        // The file has to go first, because the same path cannot be a file and hold y at once.
        QVERIFY(QFile::remove(server->published() + "/P/x"));
        writeFile(server->published() + "/P/x/y", "y below the folder x");
        QVERIFY(publishWithPrevious());
        // This single update has to remove the installed file x and put y in a folder of that
        // name.
        const QStringList messages = app->indexAndUpdate();

        QCOMPARE(messages.last(), Success);
        QCOMPARE(readFile(target() + "/P/x/y"), QByteArray("y below the folder x"));
        QCOMPARE(readFile(target() + "/P/keep.txt"), QByteArray("keep"));
        QCOMPARE(readFile(target() + "/P/mine.txt"), QByteArray("the user's"));
        QCOMPARE(app->cell("P", 5), QStringLiteral("Up-to-date"));
        QVERIFY(!QFileInfo::exists(target() + "/.vireo-partial"));
    }

    void folderBecomesFile_data()
    {
        QTest::addColumn<bool>("userFileInside");
        QTest::newRow("only published files inside") << false;
        QTest::newRow("a file of the user's inside") << true;
    }

    // Both rows start from x with two published files, y and deeper/z. The second row adds a file
    // that no index names, which turns the expected result from a replacement into a refusal.
    void folderBecomesFile()
    {
        QFETCH(bool, userFileInside);
        writeFile(server->published() + "/P/x/y", "y");
        writeFile(server->published() + "/P/x/deeper/z", "z");
        QVERIFY(publishWithPrevious());
        QCOMPARE(app->indexAndUpdate().last(), Success);
        if (userFileInside)
            writeFile(target() + "/P/x/user.txt", "the user's");

        QVERIFY(QDir(server->published() + "/P/x").removeRecursively());
        writeFile(server->published() + "/P/x", "x as a file");
        QVERIFY(publishWithPrevious());
        const QStringList messages = app->indexAndUpdate();

        if (userFileInside) {
            // The user's file is never removed to make room: this file fails, clearly.
            QCOMPARE(readFile(target() + "/P/x/user.txt"), QByteArray("the user's"));
            // Exactly one message may carry this text, so a repeated report of the same failure
            // would fail here as well.
            QCOMPARE(messages.filter("Error: Cannot write file: <" + target() + "/P/x>; Reason: The folder <"
                                     + target() + "/P/x> is in the way").size(), 1);
            QVERIFY(messages.last().startsWith("Warning: Updating process is NOT done! 1 files"));
            // The package keeps its old version whole, with what the delete index names in it.
            QCOMPARE(readFile(target() + "/P/x/y"), QByteArray("y"));
            // The cell does not say up to date even though the old y is still on disk, since the
            // new x was not placed.
            QCOMPARE(app->cell("P", 5), QStringLiteral("Not installed"));
        } else {
            QCOMPARE(messages.last(), Success);
            QCOMPARE(readFile(target() + "/P/x"), QByteArray("x as a file"));
            QCOMPARE(app->cell("P", 5), QStringLiteral("Up-to-date"));
            // The count is of files, y and deeper/z; the folders x and deeper do not add to it.
            QCOMPARE(messages.filter("Cleanup procedure done. Removed 2 files.").size(), 1);
        }
    }

    // The rules under the two directions, on a tree of their own.
    void wayToAFile_data()
    {
        QTest::addColumn<QStringList>("installed"); // files below the target
        QTest::addColumn<QStringList>("deleteIndex");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<QStringList>("toRemove");
        QTest::newRow("nothing in the way") << QStringList{"P/other"} << QStringList{} << "P/x/y" << false << QStringList{};
        QTest::newRow("named file above") << QStringList{"P/x"} << QStringList{"P/x"} << "P/x/y" << false << QStringList{"P/x"};
        // The delete index names all of P, yet only P/x is to go, since P itself must stay to hold
        // P/x/y and P/kept.
        QTest::newRow("named folder of the file above") << QStringList{"P/x"} << QStringList{"P"} << "P/x/y" << false
                                                        << QStringList{"P/x"};
        QTest::newRow("user's file above") << QStringList{"P/x"} << QStringList{} << "P/x/y" << true << QStringList{};
        // P/x/a covers P/x/a/b, so everything inside x is named and the folder is listed once
        // instead of file by file.
        QTest::newRow("folder of named files") << QStringList{"P/x/y", "P/x/a/b"} << QStringList{"P/x/y", "P/x/a"}
                                               << "P/x" << false << QStringList{"P/x"};
        // One unnamed file blocks the whole folder, and then nothing is listed for removal, not
        // even the named P/x/y.
        QTest::newRow("folder with a user's file") << QStringList{"P/x/y", "P/x/mine"} << QStringList{"P/x/y"} << "P/x"
                                                   << true << QStringList{};
        QTest::newRow("folder with a file the index keeps") << QStringList{"P/x/y"} << QStringList{"P/x"} << "P/x"
                                                            << false << QStringList{"P/x"};
    }

    void wayToAFile()
    {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, deleteIndex);
        QFETCH(QString, file);
        QFETCH(bool, blocked);
        QFETCH(QStringList, toRemove);
        for (const QString &path : installed)
            writeFile(target() + "/" + path, "installed");
        // The file asked about is itself in the new index, next to P/kept, which keeps P needed in
        // each row.
        const CleanupPlan plan(target(), deleteIndex, {file, "P/kept"}, NameCase::Sensitive);
        const PlacingRules::Way way = PlacingRules::wayTo(plan, file);
        QCOMPARE(way.blocked, blocked);
        // A reason is given exactly when the way is blocked.
        QCOMPARE(way.reason.isEmpty(), !blocked);
        QStringList expected;
        for (const QString &path : toRemove)
            expected << target() + "/" + path;
        // The paths are compared in full, with the target in front, and in order.
        QCOMPARE(way.toRemove, expected);
    }

    // On a target that ignores letter case two spellings are one file, whatever the delete index
    // says; the partial folder is the update's own under any spelling.
    void cleanUpComparesAsTheTargetDoes_data()
    {
        QTest::addColumn<bool>("ignoresCase");
        QTest::addColumn<QStringList>("deleteIndex");
        QTest::addColumn<QString>("path"); // asked about, as the file system spells it
        QTest::addColumn<bool>("mayRemove");

        QTest::newRow("an index file in another case") << true << QStringList{"P/A.obj"} << "P/A.obj" << false;
        QTest::newRow("the same, where case counts") << false << QStringList{"P/A.obj"} << "P/A.obj" << true;
        // With case ignored, p is the folder P that holds the index's P/a.obj, so it is still
        // needed.
        QTest::newRow("the folder above it in another case") << true << QStringList{"p"} << "p" << false;
        // An e followed by the combining accent U+0301 matches the single character U+00E9 in the
        // index, so the file counts as kept.
        QTest::newRow("a decomposed spelling of it") << true << QStringList{"P/e\u0301.obj"} << "P/e\u0301.obj"
                                                     << false;
        // Ignoring case works for the delete index too: OLD.obj there permits removing old.obj,
        // which the index does not name.
        QTest::newRow("a leftover in another case still goes") << true << QStringList{"P/OLD.obj"} << "P/old.obj"
                                                               << true;
        QTest::newRow("the same leftover, where case counts") << false << QStringList{"P/OLD.obj"} << "P/old.obj"
                                                              << false;
        // Case counts in this row and the delete index names the folder, but the answer is still
        // no.
        QTest::newRow("the partial folder in capitals") << false << QStringList{".VIREO-PARTIAL"}
                                                        << ".VIREO-PARTIAL/x.part" << false;
    }

    void cleanUpComparesAsTheTargetDoes()
    {
        QFETCH(bool, ignoresCase);
        QFETCH(QStringList, deleteIndex);
        QFETCH(QString, path);
        QFETCH(bool, mayRemove);
        const CleanupPlan plan(target(), deleteIndex, {"P/a.obj", "P/\u00e9.obj"},
                               ignoresCase ? NameCase::Ignored : NameCase::Sensitive);
        QCOMPARE(plan.mayRemove(path), mayRemove);
    }

    void cleanUpKeepsWhatTheIndexNames()
    {
        writeFile(target() + "/P/x/y", "new");
        writeFile(target() + "/P/x/old", "old");
        writeFile(target() + "/.vireo-partial/leftover.part", "partial");
        writeFile(target() + "/Q/gone", "gone");
        // P/x is named for deletion but is the folder of P/x/y, which both lists name; the index
        // wins over the delete index.
        const CleanupPlan plan(target(), {"P/x", ".vireo-partial", "P/x/y", "Q", ".vireo-partial/leftover.part"},
                               {"P/x/y"}, NameCase::Sensitive);
        // The one removal is Q/gone; nothing under P or the partial folder is counted.
        QCOMPARE(plan.apply(), 1);
        QCOMPARE(readFile(target() + "/P/x/y"), QByteArray("new"));
        // A folder the index needs is not entered, whatever the delete index names.
        QCOMPARE(readFile(target() + "/P/x/old"), QByteArray("old"));
        QVERIFY(!QFileInfo::exists(target() + "/Q"));
        QVERIFY(QFileInfo::exists(target() + "/.vireo-partial/leftover.part"));
    }
};

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here.
VIREO_TEST_MAIN(TestFileFolderChange)
#include "tst_filefolderchange.moc"
