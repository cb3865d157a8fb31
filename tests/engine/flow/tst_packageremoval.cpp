/*
 * Each case builds a real folder tree, removes one package from it with PackageRemoval, and
 * compares complete listings of the disk from before and after. File contents are their own paths,
 * so the sizes and checksums in the package entries, and the bytes expected to be freed, follow
 * from the path lists alone. The listing starts above the target and takes in the folder beside
 * it, so a deletion through a link or a ".." path shows up as well. Two further tests cover a
 * target locked by someone else and a file that disappears between planning and running.
 */
#include "collectionfixture.h"
#include "packageremoval.h"
#include "partialfolder.h"
#include "targetlock.h"
#include "testprofile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Package ids for the entries; `Removed` is also the id handed to PackageRemoval as the one to
// take away.
constexpr int Removed = 0;
constexpr int Other = 1;

// "P/a.obj" a file holding its own path; "P/l -> outside/x" a link to a path below the folder
// beside the target.
struct Tree
{
    // Owns everything on disk: target and outside folder go with the Tree, so it must outlive the
    // removal and the listings.
    QTemporaryDir root;
    QString target() const { return root.filePath("target"); }
    QString outside() const { return root.filePath("outside"); }

    bool make(const QStringList &files, const QStringList &outsideFiles)
    {
        // The target is made even when no file is listed for it. With &= the remaining files are
        // still written after one fails, and the result is false if any step failed.
        bool made = QDir().mkpath(target());
        for (const QString &file : outsideFiles)
            made &= CollectionFixture::writeFile(outside() + "/" + file, file.toUtf8());
        for (const QString &file : files) {
            // For "P/l -> outside/x" the arrow is found at 3: left(3) gives the link "P/l", and
            // mid(3 + 4) skips the four characters of " -> " and gives "outside/x", taken from the
            // root and not from the target.
            const int arrow = file.indexOf(" -> ");
            if (arrow < 0) {
                made &= CollectionFixture::writeFile(target() + "/" + file, file.toUtf8());
                continue;
            }
            const QString link = target() + "/" + file.left(arrow);
            // Creating a link does not create the folders above it. For "P -> outside" this is the
            // target itself.
            made &= QDir().mkpath(QFileInfo(link).path());
            made &= QFile::link(root.filePath(file.mid(arrow + 4)), link);
        }
        return made;
    }
};

// Every name below `folder`, folders with a trailing "/", links not followed.
QStringList listing(const QString &folder)
{
    QStringList names;
    // Hidden and System bring in dot files and broken links too, so leftovers of that kind cannot
    // escape the comparison.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // isDir() looks through a link, hence the second test: a link to a folder is listed
        // without a slash, like a file, and is not mistaken for a folder that should have gone.
        names << QDir(folder).relativeFilePath(path) + (info.isDir() && !info.isSymLink() ? "/" : "");
    }
    // The iterator promises no order, and the lists are compared element by element.
    names.sort();
    return names;
}

// Describes files as Tree::make() writes them: for "P/a.obj" the size is 7 and the checksum is
// that of those seven bytes. The other package's entries come first, so the removed package does
// not start at entry 0.
QVector<PackageEntry> entriesOf(const QStringList &removedPackage, const QStringList &otherPackage)
{
    QVector<PackageEntry> entries;
    const auto add = [&](int id, const QStringList &paths) {
        for (const QString &path : paths) {
            PackageEntry entry;
            entry.id = id;
            entry.fields = QStringList{"10", path, QString::number(path.toUtf8().size()),
                                       CollectionFixture::md5Of(path.toUtf8())};
            entry.state = 0;
            entries.append(entry);
        }
    };
    add(Other, otherPackage);
    add(Removed, removedPackage);
    return entries;
}

// The bytes of files whose content is their own path: "P/a.obj" and "P/e.obj" together give 14.
qint64 sizeOf(const QStringList &files)
{
    qint64 bytes = 0;
    for (const QString &file : files)
        bytes += file.toUtf8().size();
    return bytes;
}

} // namespace

class PackageRemovalTest : public QObject
{
    Q_OBJECT

private slots:
    void exactlyTheListedFilesGo_data();
    void exactlyTheListedFilesGo();
    void nothingGoesWhileAnUpdateHoldsTheTarget();
    void aFileRemovedMeanwhileIsNoProblem();
};

void PackageRemovalTest::exactlyTheListedFilesGo_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QStringList>("outsideFiles");
    QTest::addColumn<QStringList>("removedPackage");
    QTest::addColumn<QStringList>("otherPackage");
    QTest::addColumn<bool>("ignoresCase");
    // The order within a row is free, since each name is struck from the listing separately. The
    // count of names with a slash is the number of folders expected to go.
    QTest::addColumn<QStringList>("gone"); // files and folders ("/" at the end)
    QTest::addColumn<int>("lines");

    // P/sub keeps mine.txt, and P keeps P/sub, so neither folder is empty.
    QTest::newRow("the user's file stays, and its folders")
        << QStringList{"P/a.obj", "P/sub/b.obj", "P/sub/mine.txt"} << QStringList()
        << QStringList{"P/a.obj", "P/sub/b.obj"} << QStringList() << false
        << QStringList{"P/a.obj", "P/sub/b.obj"} << 0;
    QTest::newRow("a folder shared with another package")
        << QStringList{"P/shared/x.obj", "P/shared/y.obj", "P/own/z.obj"} << QStringList()
        << QStringList{"P/shared/x.obj", "P/own/z.obj"} << QStringList{"P/shared/y.obj"} << false
        << QStringList{"P/shared/x.obj", "P/own/z.obj", "P/own/"} << 0;
    // Four folders go here: c, b and a in turn become empty, then P, once P/e.obj has gone too. Q
    // and the target stay.
    QTest::newRow("nested folders left empty go, up to the package folder")
        << QStringList{"P/a/b/c/d.obj", "P/e.obj", "Q/q.obj"} << QStringList()
        << QStringList{"P/a/b/c/d.obj", "P/e.obj"} << QStringList{"Q/q.obj"} << false
        << QStringList{"P/a/b/c/d.obj", "P/e.obj", "P/a/b/c/", "P/a/b/", "P/a/", "P/"} << 0;
    QTest::newRow("a file at the top of the target")
        << QStringList{"top.obj", "P/a.obj"} << QStringList() << QStringList{"top.obj"}
        << QStringList{"P/a.obj"} << false << QStringList{"top.obj"} << 0;
    // P/old.obj is in neither package's entries, so it is kept, and P with it.
    QTest::newRow("a file only the delete index names stays")
        << QStringList{"P/a.obj", "P/old.obj"} << QStringList() << QStringList{"P/a.obj"}
        << QStringList() << false << QStringList{"P/a.obj"} << 0;
    // No entry carries the id to remove: the counts are zero, but this is no refusal.
    QTest::newRow("a package the index no longer lists")
        << QStringList{"P/a.obj", "Q/q.obj"} << QStringList() << QStringList()
        << QStringList{"Q/q.obj"} << false << QStringList() << 0;
    // P/gone/b.obj adds neither to the counts nor to the lines, and does not keep P from being
    // removed.
    QTest::newRow("listed files that are not there")
        << QStringList{"P/a.obj"} << QStringList() << QStringList{"P/a.obj", "P/gone/b.obj"}
        << QStringList() << false << QStringList{"P/a.obj", "P/"} << 0;
    QTest::newRow("a file another package lists as well")
        << QStringList{"P/common.obj", "P/a.obj"} << QStringList() << QStringList{"P/common.obj", "P/a.obj"}
        << QStringList{"P/common.obj"} << false << QStringList{"P/a.obj"} << 0;
    // With case ignored, p/A.OBJ claims P/a.obj for the other package, so P/b.obj alone goes. The
    // next row tells case apart: there the claim names a different file, and P/a.obj goes with its
    // folder.
    QTest::newRow("another spelling of a file another package lists, letter case ignored")
        << QStringList{"P/a.obj", "P/b.obj"} << QStringList() << QStringList{"P/a.obj", "P/b.obj"}
        << QStringList{"p/A.OBJ"} << true << QStringList{"P/b.obj"} << 0;
    QTest::newRow("another spelling, letter case told apart")
        << QStringList{"P/a.obj"} << QStringList() << QStringList{"P/a.obj"} << QStringList{"p/A.OBJ"}
        << false << QStringList{"P/a.obj", "P/"} << 0;
    // One line for each of the three files kept, in the top folder and below it alike. Being
    // listed by the package does not release them.
    QTest::newRow("the plugin data files never go")
        << QStringList{"mtl.dat", "related.txt", "P/Doc8643.txt", "P/a.obj"} << QStringList()
        << QStringList{"mtl.dat", "related.txt", "P/Doc8643.txt", "P/a.obj"} << QStringList() << false
        << QStringList{"P/a.obj"} << 3;
    // Both paths through the link are refused, one line each, so the files outside stay. P stays
    // too, as it still holds the link.
    QTest::newRow("a link to a folder outside the target")
        << QStringList{"P/a.obj", "P/link -> outside"} << QStringList{"victim.obj", "deep/victim.obj"}
        << QStringList{"P/a.obj", "P/link/victim.obj", "P/link/deep/victim.obj"} << QStringList() << false
        << QStringList{"P/a.obj"} << 2;
    // The link itself is kept as well, not just the file it points to.
    QTest::newRow("a listed file that is a link to a file outside")
        << QStringList{"P/a.obj", "P/b.obj -> outside/victim.obj"} << QStringList{"victim.obj"}
        << QStringList{"P/a.obj", "P/b.obj"} << QStringList() << false << QStringList{"P/a.obj"} << 1;
    QTest::newRow("the package folder itself a link to outside")
        << QStringList{"P -> outside"} << QStringList{"a.obj"} << QStringList{"P/a.obj"}
        << QStringList() << false << QStringList() << 1;
    // Two paths are refused with a line each, but the ordinary file beside them still goes, and P
    // with it.
    QTest::newRow("paths that leave the target or lead into the partial folder")
        << QStringList{"P/a.obj", QString(PartialFolder::Name) + "/x.part"} << QStringList{"victim.obj"}
        << QStringList{"../outside/victim.obj", QString(PartialFolder::Name) + "/x.part", "P/a.obj"}
        << QStringList() << false << QStringList{"P/a.obj", "P/"} << 2;
    QTest::newRow("a listed path that is a folder")
        << QStringList{"P/dir/in.obj"} << QStringList() << QStringList{"P/dir"} << QStringList() << false
        << QStringList() << 1;
}

void PackageRemovalTest::exactlyTheListedFilesGo()
{
    QFETCH(QStringList, tree);
    QFETCH(QStringList, outsideFiles);
    QFETCH(QStringList, removedPackage);
    QFETCH(QStringList, otherPackage);
    QFETCH(bool, ignoresCase);
    QFETCH(QStringList, gone);
    QFETCH(int, lines);

    Tree folders;
    QVERIFY(folders.make(tree, outsideFiles));
    // Taken from the root, so names start with "target/" or "outside/"; that is why the prefix is
    // added below.
    const QStringList before = listing(folders.root.path());
    // Names not ending in a slash, the files. In the nested-folder row this leaves 2 of 6 names,
    // and the other 4 are the folders.
    const QStringList goneFiles = QStringList(gone).filter(QRegularExpression("[^/]$"));

    const PackageRemoval removal(folders.target(), entriesOf(removedPackage, otherPackage), Removed,
                                 ignoresCase ? NameCase::Ignored : NameCase::Sensitive);
    // The figures announced before run() must equal those of its outcome, with refused, missing
    // and shared files already left out.
    QCOMPARE(removal.filesToRemove(), goneFiles.size());
    QCOMPARE(removal.bytesToFree(), sizeOf(goneFiles));
    const PackageRemoval::Outcome outcome = removal.run();

    QStringList expected = before;
    for (const QString &name : gone)
        QVERIFY2(expected.removeOne("target/" + name), qPrintable(name));
    QCOMPARE(listing(folders.root.path()), expected);
    QCOMPARE(outcome.refusal, QString());
    QCOMPARE(outcome.removedFiles, goneFiles.size());
    QCOMPARE(outcome.freedBytes, sizeOf(goneFiles));
    QCOMPARE(outcome.removedFolders, gone.size() - goneFiles.size());
    QVERIFY2(outcome.lines.size() == lines, qPrintable(outcome.lines.join('\n')));
}

void PackageRemovalTest::nothingGoesWhileAnUpdateHoldsTheTarget()
{
    Tree folders;
    QVERIFY(folders.make({"P/a.obj"}, {}));
    // Must stay alive until run() has returned, because it stands for the update that holds the
    // target.
    TargetLock update(folders.target());
    QCOMPARE(update.tryLock(), TargetLock::State::Held);
    // Listed after locking, so that anything the lock itself might put into the target is in both
    // listings.
    const QStringList before = listing(folders.target());

    const PackageRemoval::Outcome outcome =
        PackageRemoval(folders.target(), entriesOf({"P/a.obj"}, {}), Removed, NameCase::Sensitive).run();

    QCOMPARE(outcome.refusal, QString("Another update of %1 is running.").arg(folders.target()));
    QCOMPARE(outcome.removedFiles, 0);
    QCOMPARE(listing(folders.target()), before);
}

void PackageRemovalTest::aFileRemovedMeanwhileIsNoProblem()
{
    Tree folders;
    QVERIFY(folders.make({"P/a.obj", "P/b.obj"}, {}));
    // Built while both files exist, so both are in its plan; the removal below then makes that
    // plan out of date.
    const PackageRemoval removal(folders.target(), entriesOf({"P/a.obj", "P/b.obj"}, {}), Removed,
                                 NameCase::Sensitive);
    QVERIFY(QFile::remove(folders.target() + "/P/a.obj"));

    const PackageRemoval::Outcome outcome = removal.run();

    // One file and its 7 bytes are counted, not the two planned, and the vanished file gives no
    // line.
    QCOMPARE(outcome.removedFiles, 1);
    QCOMPARE(outcome.freedBytes, qint64(QByteArray("P/b.obj").size()));
    QCOMPARE(outcome.lines, QStringList());
    // P is gone too, so a file missing at the time of the run does not keep its folder.
    QCOMPARE(listing(folders.target()), QStringList());
}

VIREO_TEST_MAIN(PackageRemovalTest)
#include "tst_packageremoval.moc"
