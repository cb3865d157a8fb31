// A package put in place as one piece: the switch itself, and what a later run makes of the
// journal a crash left at each moment of it. A journal that checks out is finished, whatever part
// of it was done; one that does not is dropped, and its package stays as it was.

#include "collectionfixture.h"
#include "packageswitch.h"
#include "partialfolder.h"
#include "switchjournal.h"
#include "testprofile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace CollectionFixture;

namespace {

// How far a switch had come when the program was killed.
enum class CutAfter { JournalWritten, FirstRename, AllRenames, Removals };

// What became of the journal or its files before the next run.
enum class Damage { StagedFileChanged, StagedFileShorter, StagedFileGoneTargetOld, JournalCut, JournalUnderAnotherName };

} // namespace

// QTest needs the enums registered as metatypes before they can be columns of a data table.
Q_DECLARE_METATYPE(CutAfter)
Q_DECLARE_METATYPE(Damage)

class TestPackageSwitch : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> workspace;

    // The target lies one level below the plugin folder, so plugin data files have a place beside
    // it and ../../ from the target leads to the workspace itself.
    QString pluginFolder() const { return workspace->path() + "/plugin"; }
    QString target() const { return pluginFolder() + "/CSL"; }
    QString partials() const { return PartialFolder(target()).path(); }
    // The name is derived from the package, and a journal counts only under the name that belongs
    // to its own unit.
    QString journalPath() const { return partials() + "/" + SwitchJournal::fileNameOf("P"); }

    SwitchJournal::File stage(const QString &name, const QString &to, const QByteArray &content, bool dataFile = false)
    {
        // Size and checksum are taken from the same bytes that are written, so the entry and the
        // staged file agree until a test damages one of them.
        writeFile(partials() + "/" + name, content);
        return {name, to, dataFile, content.size(), md5Of(content)};
    }

    // Package P at its old version, and its new version staged: a.obj changes, tex/b.png is new,
    // old.obj goes with it; and the plugin's mtl.dat.
    SwitchJournal stagedPackage()
    {
        writeFile(target() + "/P/a.obj", "old a");
        writeFile(target() + "/P/old.obj", "old, listed for removal");
        // Package Q is not in the journal. Both verify functions read it back, so a switch that
        // touches a neighbour is noticed.
        writeFile(target() + "/Q/q.obj", "another package");
        SwitchJournal journal;
        journal.unit = "P";
        journal.files << stage("1.part", "P/a.obj", "new a") << stage("2.part", "P/tex/b.png", "new b");
        journal.deletePaths << "P/old.obj";
        return journal;
    }

    void writeJournal(const SwitchJournal &journal, const QString &path)
    {
        QVERIFY(writeFile(path, journal.text()));
    }

    void verifyNew()
    {
        // Checks the new version as a whole: the changed file, the added one and the removal. A
        // half-done switch fails here just as it does in verifyOld().
        QCOMPARE(readFile(target() + "/P/a.obj"), QByteArray("new a"));
        QCOMPARE(readFile(target() + "/P/tex/b.png"), QByteArray("new b"));
        QVERIFY(!QFileInfo::exists(target() + "/P/old.obj"));
        QCOMPARE(readFile(target() + "/Q/q.obj"), QByteArray("another package"));
    }

    void verifyOld()
    {
        QCOMPARE(readFile(target() + "/P/a.obj"), QByteArray("old a"));
        QVERIFY(!QFileInfo::exists(target() + "/P/tex/b.png"));
        QCOMPARE(readFile(target() + "/P/old.obj"), QByteArray("old, listed for removal"));
        QCOMPARE(readFile(target() + "/Q/q.obj"), QByteArray("another package"));
    }

private slots:
    void init()
    {
        // Each test gets a new workspace, and the old one is deleted with its QTemporaryDir. The
        // partial folder has to exist before stage() writes into it.
        workspace = std::make_unique<QTemporaryDir>();
        QVERIFY(PartialFolder(target()).ensure());
    }

    void switchPlacesThePackageWhole()
    {
        const SwitchJournal journal = stagedPackage();
        const PackageSwitch::Outcome outcome = PackageSwitch::run(target(), journal, NameCase::Sensitive);
        QVERIFY2(outcome.switched, qPrintable(outcome.problem));
        // Counts old.obj alone; a.obj was replaced, which is not a removal.
        QCOMPARE(outcome.removedFiles, 1);
        verifyNew();
        // The staged files were renamed away and the journal is gone too. Hidden files are listed
        // so that one with a leading dot would be found as well.
        QCOMPARE(QDir(partials()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void pluginDataFilesGoBesideTheTarget()
    {
        writeFile(pluginFolder() + "/mtl.dat", "old mtl");
        SwitchJournal journal;
        // The last argument marks a plugin data file, whose path counts from the folder above the
        // target. One of the two replaces an existing file and the other is new there.
        journal.files << stage("m.part", "mtl.dat", "new mtl", true) << stage("r.part", "related.txt", "new related", true);
        QVERIFY(PackageSwitch::run(target(), journal, NameCase::Sensitive).switched);
        QCOMPARE(readFile(pluginFolder() + "/mtl.dat"), QByteArray("new mtl"));
        QCOMPARE(readFile(pluginFolder() + "/related.txt"), QByteArray("new related"));
        QVERIFY(!QFileInfo::exists(target() + "/mtl.dat"));
    }

    // The index has P/keep.obj as a file of the new version: a delete path above it leaves it.
    void deletePathsSpareTheNewFiles()
    {
        SwitchJournal journal = stagedPackage();
        // P/tex/b.png is both a file of this journal and a path to delete. The new file has to
        // win, while old.obj still goes.
        journal.deletePaths = QStringList{"P/tex/b.png", "P/old.obj"};
        QVERIFY(PackageSwitch::run(target(), journal, NameCase::Sensitive).switched);
        verifyNew();
    }

    void rollForwardFinishesACutSwitch_data()
    {
        QTest::addColumn<CutAfter>("cut");
        QTest::newRow("journal written, nothing renamed") << CutAfter::JournalWritten;
        QTest::newRow("one file renamed") << CutAfter::FirstRename;
        QTest::newRow("every file renamed") << CutAfter::AllRenames;
        QTest::newRow("removals done, the journal still there") << CutAfter::Removals;
    }

    void rollForwardFinishesACutSwitch()
    {
        QFETCH(CutAfter, cut);
        const SwitchJournal journal = stagedPackage();
        writeJournal(journal, journalPath());
        // The steps add up through the order of the enum: AllRenames also does the first rename,
        // and Removals does everything. A new value has to be put in at its place in time.
        if (cut >= CutAfter::FirstRename) {
            // QFile::rename does not replace an existing file, so the old one is removed first.
            QVERIFY(QFile::remove(target() + "/P/a.obj"));
            QVERIFY(QFile::rename(partials() + "/1.part", target() + "/P/a.obj"));
        }
        if (cut >= CutAfter::AllRenames) {
            QVERIFY(QDir().mkpath(target() + "/P/tex"));
            QVERIFY(QFile::rename(partials() + "/2.part", target() + "/P/tex/b.png"));
        }
        if (cut >= CutAfter::Removals)
            QVERIFY(QFile::remove(target() + "/P/old.obj"));

        // After the first rename 1.part is missing, but a.obj already has the listed size and
        // checksum, so that entry counts as done. This separates a cut switch from a staged file
        // that was lost.
        const PackageSwitch::RollForward done = PackageSwitch::rollForward(target(), NameCase::Sensitive);
        QCOMPARE(done.finished, QStringList{"P"});
        QCOMPARE(done.dropped, 0);
        QCOMPARE(PackageSwitch::rollForwardLine(done), QStringLiteral("Finished the interrupted update of P."));
        verifyNew();
        QVERIFY(!QFileInfo::exists(journalPath()));
        // Nothing is left to finish.
        QCOMPARE(PackageSwitch::rollForward(target(), NameCase::Sensitive).finished, QStringList());
    }

    void rollForwardDropsWhatDoesNotCheckOut_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::newRow("a staged file changed after the journal") << Damage::StagedFileChanged;
        QTest::newRow("a staged file shorter than listed") << Damage::StagedFileShorter;
        QTest::newRow("a staged file gone, its target old") << Damage::StagedFileGoneTargetOld;
        QTest::newRow("the journal cut short") << Damage::JournalCut;
        QTest::newRow("the journal under another package's name") << Damage::JournalUnderAnotherName;
    }

    void rollForwardDropsWhatDoesNotCheckOut()
    {
        QFETCH(Damage, damage);
        const SwitchJournal journal = stagedPackage();
        QString path = journalPath();
        QByteArray text = journal.text();
        switch (damage) {
        case Damage::StagedFileChanged:
            // "NEW b" has the same five bytes in length as "new b", so the checksum alone can tell
            // them apart. The shorter case below writes three bytes where five are listed.
            QVERIFY(writeFile(partials() + "/2.part", "NEW b"));
            break;
        case Damage::StagedFileShorter:
            QVERIFY(writeFile(partials() + "/2.part", "new"));
            break;
        case Damage::StagedFileGoneTargetOld:
            // The target still holds "old a", which is as long as "new a". Its size fits the
            // entry, and its checksum shows that the rename never happened.
            QVERIFY(QFile::remove(partials() + "/1.part"));
            break;
        case Damage::JournalCut:
            text.chop(10);
            break;
        case Damage::JournalUnderAnotherName:
            // The text still names P as its unit, but the file now has the name that belongs to Q.
            path = partials() + "/" + SwitchJournal::fileNameOf("Q");
            break;
        }
        // Written after the switch statement, so that a changed path or a shortened text takes
        // effect.
        QVERIFY(writeFile(path, text));

        const PackageSwitch::RollForward done = PackageSwitch::rollForward(target(), NameCase::Sensitive);
        QCOMPARE(done.finished, QStringList());
        QCOMPARE(done.dropped, 1);
        QCOMPARE(PackageSwitch::rollForwardLine(done), QString());
        // In the rows that damage 2.part, the first staged file is still good. That a.obj is old
        // all the same shows that every entry is checked before anything is renamed.
        verifyOld();
        QVERIFY(!QFileInfo::exists(path));
    }

    // The journal lies in a folder others may write to: a path in it that leaves the target is
    // not followed, however well its checksum fits.
    void journalPathsStayInside()
    {
        writeFile(workspace->path() + "/outside.txt", "outside");
        SwitchJournal journal;
        journal.unit = "P";
        // The path outside is tried in all three lists of the journal: as the place for a staged
        // file, as a path to delete and as a path to clear. From plugin/CSL, ../../outside.txt is
        // the file written above.
        journal.files << stage("1.part", "../../outside.txt", "planted");
        journal.deletePaths << "../../outside.txt";
        journal.clearPaths << "../../outside.txt";
        writeJournal(journal, journalPath());
        PackageSwitch::rollForward(target(), NameCase::Sensitive);
        // Unchanged content shows that the file was neither overwritten nor deleted. The journal
        // has to be gone as well, so that a later run does not meet it again.
        QCOMPARE(readFile(workspace->path() + "/outside.txt"), QByteArray("outside"));
        QVERIFY(!QFileInfo::exists(journalPath()));
    }
};

VIREO_TEST_MAIN(TestPackageSwitch)
#include "tst_packageswitch.moc"
