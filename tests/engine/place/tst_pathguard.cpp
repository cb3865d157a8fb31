/*
 * Checks PathGuard with plain path strings and with a real folder tree that holds symbolic links.
 * Qt Test runs initTestCase first, so the tree stands before the rows that need it; each function
 * ending in _data then fills a table, and its partner runs once per row. The first two tables use
 * made-up paths such as /t/CSL, so their results rest on the spelling of the path. The last table
 * puts its names below the shared temporary folder and asks two questions of each path: whether it
 * passes through a link, and which path is allowed.
 */
#include "pathguard.h"
#include "testprofile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestPathGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void strictlyInside_data();
    void strictlyInside();
    void containedRelativePath_data();
    void containedRelativePath();
    void symlinksBelowTheFolder_data();
    void symlinksBelowTheFolder();

private:
    // Created with the test object and deleted with it, so the links made in initTestCase serve
    // every symlink row; the rows only ask about paths and leave the tree unchanged.
    QTemporaryDir root;
};

// root/CSL holds a real sub-folder and links that lead out of it; root/LinkedCSL is a link to
// root/CSL, the way a user may keep the collection on another disk.
void TestPathGuard::initTestCase()
{
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    QVERIFY(dir.mkpath("CSL/real/sub"));
    QVERIFY(dir.mkpath("outside/deep"));
    QFile file(root.filePath("CSL/real/sub/a.obj"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // QFile::link takes what the link points to first and the link's own name second.
    QVERIFY(QFile::link(root.filePath("outside"), root.filePath("CSL/out")));
    QVERIFY(QFile::link(root.filePath("outside/x.obj"), root.filePath("CSL/last.obj")));
    QVERIFY(QFile::link(root.filePath("nowhere"), root.filePath("CSL/dangling")));
    QVERIFY(QFile::link(root.filePath("CSL"), root.filePath("LinkedCSL")));
}

void TestPathGuard::strictlyInside_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inside");

    QTest::newRow("file below") << "/t/CSL" << "/t/CSL/a/b.obj" << true;
    QTest::newRow("the folder itself") << "/t/CSL" << "/t/CSL" << false;
    QTest::newRow("the folder with a trailing slash") << "/t/CSL" << "/t/CSL/" << false;
    QTest::newRow("dot") << "/t/CSL" << "/t/CSL/." << false;
    QTest::newRow("parent") << "/t/CSL" << "/t/CSL/.." << false;
    QTest::newRow("a/../../x climbs out") << "/t/CSL" << "/t/CSL/a/../../x" << false;
    // Cleaning comes before comparing: /t/CSL/../CSL/x becomes /t/CSL/x, so a ".." in the path is
    // no ground for refusal by itself.
    QTest::newRow("out and back in") << "/t/CSL" << "/t/CSL/../CSL/x" << true;
    // A bare startsWith("/t/CSL") would accept this one; the match has to end at a separator.
    QTest::newRow("sibling with a common prefix") << "/t/CSL" << "/t/CSL2/x" << false;
    QTest::newRow("double slash stays inside") << "/t/CSL" << "/t/CSL//etc/x" << true;
    QTest::newRow("unrelated absolute path") << "/t/CSL" << "/etc/passwd" << false;
    QTest::newRow("folder with a trailing slash") << "/t/CSL/" << "/t/CSL/x" << true;
    QTest::newRow("folder spelled with ..") << "/t/other/../CSL" << "/t/CSL/x" << true;
    // The root already ends in its separator. Adding another would look for "//" and miss /etc.
    QTest::newRow("root folder") << "/" << "/etc" << true;
    QTest::newRow("empty folder") << "" << "/t/CSL/x" << false;
    QTest::newRow("empty folder and relative path") << "" << "x" << false;
    QTest::newRow("empty path") << "/t/CSL" << "" << false;
}

void TestPathGuard::strictlyInside()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(bool, inside);
    QCOMPARE(PathGuard::isStrictlyInside(folder, path), inside);
}

void TestPathGuard::containedRelativePath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("contained");

    QTest::newRow("plain relative path") << "/t/CSL" << "Aircraft/a.obj" << "/t/CSL/Aircraft/a.obj";
    QTest::newRow("parent") << "/t/CSL" << ".." << "";
    QTest::newRow("a/../../x") << "/t/CSL" << "a/../../x" << "";
    QTest::newRow("out to a sibling with a common prefix") << "/t/CSL" << "../CSL2/x" << "";
    // Joined, this reads /t/CSL//etc/x, and cleaning drops the doubled slash. The leading slash
    // does not restart the path at the system's root.
    QTest::newRow("absolute path is taken below the folder") << "/t/CSL" << "/etc/x" << "/t/CSL/etc/x";
    QTest::newRow("dot") << "/t/CSL" << "." << "";
    QTest::newRow("empty relative part") << "/t/CSL" << "" << "";
    QTest::newRow("inner .. is resolved") << "/t/CSL" << "a/../b.obj" << "/t/CSL/b.obj";
    QTest::newRow("folder with a trailing slash") << "/t/CSL/" << "a.obj" << "/t/CSL/a.obj";
    QTest::newRow("empty folder") << "" << "a.obj" << "";
}

void TestPathGuard::containedRelativePath()
{
    QFETCH(QString, folder);
    QFETCH(QString, relative);
    QFETCH(QString, contained);
    QCOMPARE(PathGuard::containedPath(folder, relative), contained);
}

void TestPathGuard::symlinksBelowTheFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("throughLink");
    // Below root; empty when the path is refused.
    QTest::addColumn<QString>("contained");

    QTest::newRow("real sub-folders") << "CSL" << "real/sub/a.obj" << false << "CSL/real/sub/a.obj";
    QTest::newRow("sub-folders still to be made") << "CSL" << "new/a/b.obj" << false << "CSL/new/a/b.obj";
    QTest::newRow("linked sub-folder leading outside") << "CSL" << "out/x.obj" << true << "";
    // outside/deep exists but deep/new does not; the link must be found although the path cannot
    // be followed to its end.
    QTest::newRow("missing folders behind a link") << "CSL" << "out/deep/new/x.obj" << true << "";
    QTest::newRow("dangling link as a folder") << "CSL" << "dangling/x.obj" << true << "";
    // Only folders above the last name count as passed through, so a link that is itself the final
    // name is allowed.
    QTest::newRow("link as the last component") << "CSL" << "last.obj" << false << "CSL/last.obj";
    QTest::newRow("linked folder as the last component") << "CSL" << "out" << false << "CSL/out";
    // By spelling this is CSL/real/sub/a.obj. The system would instead enter outside, step up to
    // root and look for root/real/sub/a.obj.
    QTest::newRow("link/.. is resolved before the system follows the link")
        << "CSL" << "out/../real/sub/a.obj" << false << "CSL/real/sub/a.obj";
    QTest::newRow("the folder's own path through a link")
        << "LinkedCSL" << "real/sub/a.obj" << false << "LinkedCSL/real/sub/a.obj";
}

void TestPathGuard::symlinksBelowTheFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, relative);
    QFETCH(bool, throughLink);
    QFETCH(QString, contained);
    const QString folderPath = root.filePath(folder);
    QCOMPARE(PathGuard::passesThroughSymlink(folderPath, folderPath + "/" + relative), throughLink);
    // An empty expectation is kept away from root.filePath, which would turn it into the path of
    // root itself.
    QCOMPARE(PathGuard::containedPath(folderPath, relative), contained.isEmpty() ? QString() : root.filePath(contained));
}

VIREO_TEST_MAIN(TestPathGuard)
#include "tst_pathguard.moc"
