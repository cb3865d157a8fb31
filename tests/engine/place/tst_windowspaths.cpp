#include "collectionfixture.h"
#include "filemove.h"
#include "filestat.h"
#include "indexfile.h"
#include "instancelock.h"
#include "ownfile.h"
#include "pathguard.h"
#include "placingrules.h"
#include "targetlock.h"
#include "testprofile.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <windows.h>

using CollectionFixture::readFile;
using CollectionFixture::writeFile;

namespace {

// A handle held as the simulator or a virus scanner holds a file it reads: others may read it,
// but neither write nor delete nor rename over it.
class HeldOpen
{
public:
    explicit HeldOpen(const QString &path)
        : handle(CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                             GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~HeldOpen() { release(); }
    bool isHeld() const { return handle != INVALID_HANDLE_VALUE; }
    void release()
    {
        if (isHeld())
            CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle;
};

// A file written the way an update writes its downloads: made new as the program's own.
bool writeOwnFile(const QString &path, const QByteArray &content)
{
    QFile file;
    return QDir().mkpath(QFileInfo(path).path()) && OwnFile::create(file, path, nullptr)
           && file.write(content) == content.size() && file.flush();
}

// Folder names that make a path of at least `length` characters below `base`.
QString deepFolder(const QString &base, int length)
{
    QString path = base;
    for (int level = 0; path.size() < length; ++level)
        path += QStringLiteral("/folder-%1-of-a-deep-collection").arg(level);
    return path;
}

} // namespace

class TestWindowsPaths : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> work;
    QString target() const { return work->filePath("target"); }

private slots:
    void init()
    {
        work = std::make_unique<QTemporaryDir>();
        QVERIFY(work->isValid());
        QVERIFY(QDir().mkpath(target()));
    }

    // Windows refuses to rename over a file that another program holds open; the update waits a
    // little for it, then leaves the old file and the download where they are and says why.
    void renameOverAFileHeldOpen()
    {
        const QString placed = target() + "/Package/model.obj";
        const QString download = target() + "/model.obj.part";
        QVERIFY(writeFile(placed, "the previous edition"));
        QVERIFY(writeOwnFile(download, "the new edition"));
        HeldOpen reader(placed);
        QVERIFY(reader.isHeld());

        QString error;
        QVERIFY(!PlacingRules::moveIntoPlace(download, placed, &error));
        QCOMPARE(error, QString("The file <%1> is in use by another program.").arg(QDir::toNativeSeparators(placed)));
        QCOMPARE(readFile(placed), QByteArray("the previous edition"));
        QCOMPARE(readFile(download), QByteArray("the new edition"));

        reader.release();
        QVERIFY2(PlacingRules::moveIntoPlace(download, placed, &error), qPrintable(error));
        QCOMPARE(readFile(placed), QByteArray("the new edition"));
        QVERIFY(!QFileInfo::exists(download));
    }

    // A folder at the name is no program holding a file: no waiting, and the system's own
    // reason. (Windows refuses a read-only file alike, but Wine replaces it.)
    void renameOverAFolder()
    {
        const QString placed = target() + "/model.obj";
        const QString download = target() + "/model.obj.part";
        QVERIFY(writeOwnFile(download, "new"));
        QVERIFY(writeFile(placed + "/inside.txt", "kept"));

        QString error;
        QVERIFY(!FileMove::renameOver(download, placed, &error));
        QVERIFY2(!error.isEmpty() && !error.contains("in use by another program"), qPrintable(error));
        QCOMPARE(readFile(download), QByteArray("new"));
        QCOMPARE(readFile(placed + "/inside.txt"), QByteArray("kept"));
    }

    // Names Windows cannot hold, or would take for something else (a device, a stream of
    // another file, the same name without its dot), are refused when the index is read, each
    // with a line, and the other files of the package stay.
    void indexLinesWindowsCannotHoldAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("device") << "Package/CON" << "CON";
        QTest::newRow("device with an extension") << "Package/aux.obj" << "aux.obj";
        QTest::newRow("device as a folder") << "Package/LPT1/a.obj" << "LPT1";
        QTest::newRow("trailing dot") << "Package/a.obj." << "a.obj.";
        QTest::newRow("trailing space in a folder") << "Package/textures /a.png" << "textures ";
        QTest::newRow("alternate data stream") << "Package/a.obj:s" << "a.obj:s";
        QTest::newRow("drive-relative") << "C:a.obj" << "C:a.obj";
        QTest::newRow("drive-absolute") << "C:/Windows/a.obj" << "C:";
        QTest::newRow("backslash") << "Package\\..\\..\\a.obj" << "Package\\..\\..\\a.obj";
        QTest::newRow("UNC with backslashes") << "\\\\server\\share\\a.obj" << "\\\\server\\share\\a.obj";
    }

    void indexLinesWindowsCannotHoldAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QByteArray index = CollectionFixture::headerLine() + CollectionFixture::packageLine("Package", 2);
        index += CollectionFixture::fileLine("Package/kept.obj", "k") + CollectionFixture::fileLine(path, "x");
        QBuffer device(&index);
        QVERIFY(device.open(QIODevice::ReadOnly));

        IndexFile::Collection collection;
        QCOMPARE(IndexFile::readCollection(device, &collection), IndexFile::Format::Valid);
        QCOMPARE(collection.files.size(), 1);
        QCOMPARE(collection.files.first().at(1), QString("Package/kept.obj"));
        QCOMPARE(collection.refusals.size(), 1);
        QVERIFY2(collection.refusals.first().contains(QString("the name \"%1\"").arg(name)),
                 qPrintable(collection.refusals.first()));
    }

    // Paths that Windows reads as leading elsewhere (another drive, a server) never reach
    // past the target, even where the index reader is not asked first.
    void placesStayInsideTheTarget_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("drive-absolute") << "C:/Windows/win.ini";
        QTest::newRow("drive-relative") << "C:win.ini";
        QTest::newRow("UNC with slashes") << "//server/share/a.obj";
        QTest::newRow("UNC with backslashes") << "\\\\server\\share\\a.obj";
        QTest::newRow("backslashes upwards") << "..\\..\\a.obj";
        QTest::newRow("device namespace") << "//./C:/a.obj";
        QTest::newRow("long-path prefix") << "//?/C:/a.obj";
    }

    void placesStayInsideTheTarget()
    {
        QFETCH(QString, path);
        const PlacingRules::FilePlace place = PlacingRules::placeOf(target(), path, nullptr);
        const QString inside = QDir::cleanPath(target()) + "/";
        QVERIFY2(place.path.isEmpty() || QDir::cleanPath(QDir::fromNativeSeparators(place.path)).startsWith(inside),
                 qPrintable(place.path));
    }

    // Beyond MAX_PATH (260) the system's narrow calls fail; every step of placing and checking
    // a file must still reach it.
    void aPathOf300Characters()
    {
        const QString placed = deepFolder(target(), 300) + "/model.obj";
        QVERIFY(placed.size() > 300);
        const QString download = target() + "/model.obj.part";
        QVERIFY(writeOwnFile(download, "deep"));

        QString error;
        QVERIFY2(PlacingRules::moveIntoPlace(download, placed, &error), qPrintable(error));
        const FileStat stat = FileStat::of(placed);
        QVERIFY(stat.exists && stat.regularFile);
        QCOMPARE(stat.size, qint64(4));
        QVERIFY(OwnFile::isOwn(placed));
        QCOMPARE(readFile(placed), QByteArray("deep"));

        // Over a file already there, as an update of it.
        QVERIFY(writeOwnFile(download, "deeper"));
        QVERIFY2(PlacingRules::moveIntoPlace(download, placed, &error), qPrintable(error));
        QCOMPARE(readFile(placed), QByteArray("deeper"));
    }

    // Names outside the ANSI code page (Greek and Chinese are in none of the Western ones) are
    // lost when passed narrow: each step must find the very file.
    void aNameOutsideTheAnsiCodePage()
    {
        const QString name = QString::fromUtf8("Ωμέγα 飛行機.obj");
        const QString placed = target() + "/" + name;
        const QString download = target() + "/" + name + ".part";
        QVERIFY(writeOwnFile(download, "unicode"));

        QString error;
        QVERIFY2(PlacingRules::moveIntoPlace(download, placed, &error), qPrintable(error));
        QCOMPARE(QDir(target()).entryList(QDir::Files), QStringList{name});
        const FileStat stat = FileStat::of(placed);
        QVERIFY(stat.exists && stat.regularFile);
        QCOMPARE(stat.size, qint64(7));
        QVERIFY(OwnFile::isOwn(placed));
    }

    // The file's identity and its change time make the signature: a file rewritten with its
    // size and modification time put back, or another file renamed in its place, stats
    // otherwise.
    void statSignatureTellsRewrittenFiles()
    {
        const QString path = target() + "/model.obj";
        QVERIFY(writeFile(path, "abc"));
        const FileStat before = FileStat::of(path);
        QVERIFY(before.inode != 0);
        QVERIFY(before.device != 0);
        QVERIFY(before.changedNs != 0);
        QVERIFY(FileStat::of(path).sameSignature(before));
        const timespec modified = CollectionFixture::modifiedOf(path);

        QVERIFY(writeFile(target() + "/other.obj", "xyz"));
        QVERIFY(CollectionFixture::setModified(target() + "/other.obj", modified));
        QVERIFY(FileMove::renameOver(target() + "/other.obj", path, nullptr));
        const FileStat after = FileStat::of(path);
        QCOMPARE(after.size, before.size);
        QCOMPARE(after.modifiedNs, before.modifiedNs);
        QVERIFY(!after.sameSignature(before));
    }

    // File times and the clock count alike, from 1970: a file written now is stamped now.
    void fileTimesAndTheClockAgree()
    {
        const qint64 before = wallClockNs();
        QVERIFY(writeFile(target() + "/now.obj", "now"));
        const qint64 stamped = FileStat::of(target() + "/now.obj").modifiedNs;
        constexpr qint64 Slack = 2'000'000'000;
        QVERIFY2(stamped >= before - Slack && stamped <= wallClockNs() + Slack,
                 qPrintable(QString("%1 not near %2").arg(stamped).arg(before)));
    }

    // Two runs on one target: the second is told, and is let in once the first has ended.
    void oneUpdateOfATargetAtATime()
    {
        auto first = std::make_unique<TargetLock>(target());
        QCOMPARE(first->tryLock(), TargetLock::State::Held);
        TargetLock second(target());
        QCOMPARE(second.tryLock(), TargetLock::State::HeldByAnother);
        first.reset();
        QCOMPARE(second.tryLock(), TargetLock::State::Held);
    }

    void oneProgramOnTheIndexCopiesAtATime()
    {
        const QString folder = work->filePath("copies");
        InstanceLock first(folder);
        QVERIFY(first.tryLock());
        InstanceLock second(folder);
        QVERIFY(!second.tryLock());
        QVERIFY(second.isHeldByAnother());
    }
};

VIREO_TEST_MAIN(TestWindowsPaths)
#include "tst_windowspaths.moc"
