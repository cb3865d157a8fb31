/*
 * Runs the collection check on small index files and folder trees built in temporary directories,
 * and compares what it reports with expected results. The main test computes its expectation by
 * walking the same index one file at a time, then demands equal packages, entries and byte totals
 * from the check at one and at eight threads. Other tests state their results outright: refused
 * paths, the default thread count, a bad first line, progress and cancelling. A check is started,
 * signals its end through the event loop, and only then hands over its outcome.
 */
#include "collectioncheck.h"
#include "collectionfixture.h"
#include "filechecksum.h"
#include "indexfile.h"
#include "indexline.h"
#include "packagecode.h"
#include "testprofile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>
#include <unistd.h>

using namespace CollectionFixture;
using FileMap = QMap<QString, QByteArray>;

namespace {

// The check as it was done one file after another: each package's file lines read from its own
// position in the index, each file stat-ed and, where size and checksum field call for it, read.
struct Reference
{
    // Packages in index order; firstEntry and entryCount of each mark out its run of rows in
    // entries.
    QVector<CheckedPackage> packages;
    QVector<PackageEntry> entries;
    // Sum of the sizes the index lists, missing and outdated files included, while upToDateBytes
    // adds only files found up to date.
    qint64 listedBytes = 0;
    qint64 upToDateBytes = 0;
};

// Judges one file line by the cheapest test first: presence, then size, then checksum. A file
// listed with 3 bytes that has 5 on disk is out of date without being read. The fields must number
// at least four, as items 1 to 3 are taken with at().
int referenceFileState(const QString &target, const QStringList &fields, qint64 *listed, qint64 *upToDate)
{
    const QString path = target + QDir::separator() + fields.at(1);
    const qint64 listedSize = IndexLine::sizeOf(fields.at(2));
    *listed += listedSize;
    const QFileInfo info(path);
    // isFile() is false for a folder too, so a directory at the listed path counts as missing.
    if (!info.isFile())
        return PackageCode::Missing;
    if (listedSize != info.size())
        return PackageCode::OutOfDate;
    // With this checksum field the matching size is enough and the content is not read. The
    // comparison heeds letter case, so a field differing only in case goes on to be hashed.
    if (fields.at(3) == QLatin1String(IndexLine::ReserveChecksum)) {
        *upToDate += info.size();
        return PackageCode::UpToDate;
    }
    FileChecksum checksum;
    const QString digest = checksum.md5Hex(path);
    // An empty digest means that no checksum was obtained, as for a file without read permission.
    // An empty file does not end here, since MD5 of no bytes is still 32 digits.
    if (digest.isEmpty())
        return PackageCode::Missing;
    if (digest != fields.at(3))
        return PackageCode::OutOfDate;
    *upToDate += info.size();
    return PackageCode::UpToDate;
}

// Builds the expectation by nesting two readers: the outer one finds package lines, the inner one
// that package's file lines. An index that can't be opened gives an empty reference.
Reference sequentialReference(const QString &indexPath, const QString &target)
{
    Reference reference;
    QFile index(indexPath);
    if (!index.open(QIODevice::ReadOnly))
        return reference;
    IndexFile::readPackageLines(index, [&](const QStringList &packageFields) {
        // The package is appended only at the end of this callback, so the size now is the row it
        // will get, and its entries carry that row as their id.
        const int row = reference.packages.size();
        CheckedPackage package;
        package.fields = packageFields;
        package.firstEntry = reference.entries.size();
        bool upToDate = false, outOfDate = false, missing = false;
        // A second handle on the index lets the file lines be read from index.pos() onwards
        // without moving the outer reader.
        QFile files(indexPath);
        files.open(QIODevice::ReadOnly);
        IndexFile::readPackageFiles(files, index.pos(), [&](const QStringList &fields) {
            PackageEntry entry;
            entry.id = row;
            entry.fields = fields;
            entry.state = referenceFileState(target, fields, &reference.listedBytes, &reference.upToDateBytes);
            // The flags gather over all files of the package: one current and one missing file set
            // two of them. A package without file lines leaves all three false.
            upToDate |= entry.state == PackageCode::UpToDate;
            outOfDate |= entry.state == PackageCode::OutOfDate;
            missing |= entry.state == PackageCode::Missing;
            reference.entries.append(entry);
        });
        package.entryCount = reference.entries.size() - package.firstEntry;
        package.code = PackageCode::fromFileResults(upToDate, outOfDate, missing);
        reference.packages.append(package);
    });
    return reference;
}

// Creates a file of the given size without writing data; it reads as zeros and, where the file
// system supports sparse files, takes almost no disk space.
bool makeSparse(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for its
// namesake. Files are written only below a QTemporaryDir, which is removed when the test function
// ends.
class TestChecker : public QObject
{
    Q_OBJECT

    CollectionCheck::Outcome runCheck(const QString &indexPath, const QString &target, int threads,
                                      const QString &cacheFolder)
    {
        CollectionCheck check;
        // The spy is connected before start(), so the signal can't slip by unseen.
        QSignalSpy finished(&check, &CollectionCheck::finished);
        CollectionCheck::Options options;
        options.indexPath = indexPath;
        options.targetFolder = target;
        options.cacheFolder = cacheFolder;
        options.threads = threads;
        check.start(options);
        // Waiting this way keeps the event loop turning. After 30 seconds without the signal the
        // caller gets a default-constructed outcome.
        if (!QTest::qWaitFor([&] { return finished.count() == 1; }, 30000))
            return {};
        return check.takeOutcome();
    }

    // Starts the check of root/index.idx against the folder root/t, with its cache in root/cache.
    static void startIn(CollectionCheck &check, const QTemporaryDir &root)
    {
        CollectionCheck::Options options;
        options.indexPath = root.filePath("index.idx");
        options.targetFolder = root.filePath("t");
        options.cacheFolder = root.filePath("cache");
        check.start(options);
    }

private slots:
    void sameAsSequentialReference_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<FileMap>("installed");
        // Names a setup that a map of paths and contents can't express: a file without
        // permissions, or files too large to hold in memory.
        QTest::addColumn<QString>("special");

        const QByteArray abc = "abc";
        const QByteArray header = headerLine();
        // Changed/f has the listed size but other content, so only its checksum gives it away,
        // while Sized/f already differs in size, 5 bytes against 4. Mixed has one file in place
        // and one missing, and Empty has no file lines at all.
        QTest::newRow("every state and package code")
            << header + packageLine("Current", 3) + fileLine("Current/f", abc) + packageLine("Absent", 3)
                   + fileLine("Absent/f", abc) + packageLine("Mixed", 6) + fileLine("Mixed/f", abc)
                   + fileLine("Mixed/g", abc) + packageLine("Changed", 3) + fileLine("Changed/f", abc)
                   + packageLine("Empty", 0) + packageLine("Sized", 4) + fileLine("Sized/f", "abcd")
            << FileMap{{"Current/f", abc}, {"Mixed/f", abc}, {"Changed/f", "abd"}, {"Sized/f", "abcde"}}
            << QString();
        // R/f and L/f both hold "zzz" at the listed size of 3 and differ in the letter case of
        // their Reserve field. The stray lines carry no expectation of their own: the check must
        // treat them just as the reference does.
        QTest::newRow("Reserve, upper-case digest, short and stray lines")
            << header + fileLine("loose/f", abc) + packageLine("R", 3) + "10%R/f%3%Reserve%\n"
                   + "10%R/short%3\n" + "11%Cut%3%x%1.0\n" + fileLine("Cut/after", abc)
                   + packageLine("L", 3) + "10%L/f%3%reserve\n"
                   + "10%L/u%3%" + md5Of(abc).toUpper().toLatin1() + "\n" + "# comment\n\n0 header\n"
                   + "12%L/other%3%x\n"
            << FileMap{{"R/f", "zzz"}, {"L/f", "zzz"}, {"L/u", abc}, {"loose/f", abc}, {"Cut/after", abc}}
            << QString();
        // Installing D/f/inner turns D/f itself into a folder, although the index lists it as a
        // file.
        QTest::newRow("directories at file paths, empty files, CR LF, non-ASCII")
            << QByteArray(header + packageLine("D", 3) + fileLine("D/f", abc) + packageLine("E", 0)
                          + "10%E/empty%0%d41d8cd98f00b204e9800998ecf8427e\n"
                          + packageLine(QString::fromUtf8("Ünï"), 3) + fileLine(QString::fromUtf8("Ünï/straße.obj"), abc))
                   .replace("\n", "\r\n")
            << FileMap{{"D/f/inner", abc}, {"E/empty", QByteArray()}, {QString::fromUtf8("Ünï/straße.obj"), abc}}
            << QString();
        QTest::newRow("unreadable file counts as missing")
            << header + packageLine("U", 3) + fileLine("U/f", abc) + fileLine("U/g", abc)
            << FileMap{{"U/f", abc}, {"U/g", abc}} << QString("unreadable U/f");
        // 2147483649 is two more than a signed 32-bit integer can hold, so a size cut to 32 bits
        // would show. longer.bin is created one byte longer than listed, which settles its state
        // by size without reading two gibibytes.
        QTest::newRow("sizes over 2 GiB in sparse files")
            << header + packageLine("Big", 0) + "10%Big/reserve.bin%2147483649%Reserve\n"
                   + "10%Big/longer.bin%2147483649%" + md5Of(abc).toLatin1() + "\n"
                   + "10%Big/absent.bin%3221225472%Reserve\n"
            << FileMap{} << QString("sparse");

        QByteArray many = header;
        FileMap manyFiles;
        for (int package = 0; package < 40; ++package) {
            const QString name = QString("Pkg%1").arg(package, 2, 10, QChar('0'));
            many += packageLine(name, 0);
            for (int file = 0; file < 12; ++file) {
                const QString path = QString("%1/part%2.obj").arg(name).arg(file);
                // Sizes run from 100 to 11067 bytes. As file stays below 31, the second argument
                // is different for each of the 480 files.
                const QByteArray content = patterned(100 + 997 * file, package * 31 + file);
                many += fileLine(path, content);
                // Every package different: some files missing, some changed, the rest in place.
                if ((package + file) % 7 == 0)
                    continue;
                // Changed files keep their size, so only hashing finds them. In package 1, file 5
                // is changed because 1 * 5 % 11 is 5, file 6 is left out because 1 + 6 is
                // divisible by 7, and the other ten are in place.
                manyFiles.insert(path, (package * file) % 11 == 5 ? patterned(content.size(), 1) : content);
            }
        }
        QTest::newRow("480 files in 40 packages") << many << manyFiles << QString();
    }

    void sameAsSequentialReference()
    {
        QFETCH(QByteArray, index);
        QFETCH(FileMap, installed);
        QFETCH(QString, special);
        QTemporaryDir root;
        const QString target = root.filePath("target");
        const QString indexPath = root.filePath("index.idx");
        QVERIFY(writeFile(indexPath, index));
        QDir().mkpath(target);
        for (auto it = installed.cbegin(); it != installed.cend(); ++it)
            QVERIFY(writeFile(target + "/" + it.key(), it.value()));
        if (special == "unreadable U/f") {
            if (geteuid() == 0)
                QSKIP("Root reads files whatever their mode");
            // With no permission bits left, the file's presence and size can still be queried but
            // opening it fails, which leads to the empty-digest case of the reference.
            QVERIFY(QFile::setPermissions(target + "/U/f", QFileDevice::Permissions()));
        }
        if (special == "sparse") {
            QVERIFY(makeSparse(target + "/Big/reserve.bin", 2147483649LL));
            QVERIFY(makeSparse(target + "/Big/longer.bin", 2147483650LL));
        }

        // Computed once, after the tree has its final content and permissions; nothing below may
        // alter the target, or the runs would be measured against a stale expectation.
        const Reference reference = sequentialReference(indexPath, target);
        // Each thread count gets a cache folder of its own, so nothing the first run leaves there
        // can reach the second.
        for (int threads : {1, 8}) {
            const CollectionCheck::Outcome outcome =
                runCheck(indexPath, target, threads, root.filePath("cache-" + QString::number(threads)));
            QCOMPARE(outcome.format, IndexFile::Format::Valid);
            // A failed QCOMPARE leaves the test function, so comparing the sizes first keeps at(i)
            // in range in the loop below.
            QCOMPARE(outcome.packages.size(), reference.packages.size());
            for (int i = 0; i < reference.packages.size(); ++i) {
                QCOMPARE(outcome.packages.at(i).fields, reference.packages.at(i).fields);
                QCOMPARE(outcome.packages.at(i).code, reference.packages.at(i).code);
                QCOMPARE(outcome.packages.at(i).firstEntry, reference.packages.at(i).firstEntry);
                QCOMPARE(outcome.packages.at(i).entryCount, reference.packages.at(i).entryCount);
            }
            QCOMPARE(outcome.entries.size(), reference.entries.size());
            for (int i = 0; i < reference.entries.size(); ++i) {
                // Entries are compared by position: eight threads must still deliver them in index
                // order.
                QCOMPARE(outcome.entries.at(i).id, reference.entries.at(i).id);
                QCOMPARE(outcome.entries.at(i).fields, reference.entries.at(i).fields);
                QCOMPARE(outcome.entries.at(i).state, reference.entries.at(i).state);
            }
            QCOMPARE(outcome.listedBytes, reference.listedBytes);
            QCOMPARE(outcome.upToDateBytes, reference.upToDateBytes);
        }
    }

    // Every line names a file of one package "P"; the target holds target/P/x and target/P/dir
    // ("abc" both), target/.vireo-partial/f and a link target/linked to the folder "outside" beside
    // the target, which holds outside/f. Every file's content is "abc".
    void linesTheUpdateWouldRefuseAreNeverOpened_data()
    {
        QTest::addColumn<QByteArray>("fileLines");
        // States and refusals hold one item per file line, in index order; an empty refusal means
        // that the line was accepted.
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QStringList>("refusals");
        QTest::addColumn<int>("hashedFiles");

        // These texts are compared word for word with the refusals in the outcome, so a change of
        // wording there has to be made here too.
        const QString outside = "The path lies outside the target folder.";
        const QString folder = "The path names a folder, not a file.";
        const QString alias = "An earlier line of the index names the same file with another size or checksum.";
        const int upToDate = PackageCode::UpToDate;
        const int missing = PackageCode::Missing;
        const QByteArray abc = "abc";
        // From target/P the two steps up lead to the folder above the target, where outside/f
        // exists with the very content listed. Were it examined, it would match, so the missing
        // state shows that it was refused.
        QTest::newRow("climbs out of the target")
            << fileLine("P/../../outside/f", abc) << QList<int>{missing} << QStringList{outside} << 0;
        // The path text stays inside the target; only following the link reveals that the file
        // lies elsewhere.
        QTest::newRow("through a linked folder inside the target")
            << fileLine("linked/f", abc) << QList<int>{missing} << QStringList{outside} << 0;
        QTest::newRow("into the partial folder")
            << fileLine(".vireo-partial/f", abc) << QList<int>{missing} << QStringList{outside} << 0;
        // On disk P/dir is an ordinary file with matching content, so the refusal rests on the
        // form of the path, not on what is found there.
        QTest::newRow("ends in a slash") << fileLine("P/dir/", abc) << QList<int>{missing} << QStringList{folder} << 0;
        QTest::newRow("ends in a dot") << fileLine("P/dir/.", abc) << QList<int>{missing} << QStringList{folder} << 0;
        // The first line naming a file wins and is hashed; the later, conflicting one is refused
        // unread, hence one hashed file for two entries.
        QTest::newRow("P/x and P/./x with other checksums")
            << fileLine("P/x", abc) + fileLine("P/./x", "abd") << QList<int>{upToDate, missing}
            << QStringList{QString(), alias} << 1;
        QTest::newRow("P//x before P/x with other sizes")
            << fileLine("P//x", abc) + fileLine("P/x", "abcd") << QList<int>{upToDate, missing}
            << QStringList{QString(), alias} << 1;
        // The first line wins even when it is the one that doesn't fit: the disk holds "abc", so
        // "abd" is out of date, and the later line that would match is still refused. The conflict
        // is found across package borders.
        QTest::newRow("one path twice, in two packages, other checksums")
            << fileLine("P/x", "abd") + packageLine("Q", 3) + fileLine("P/x", abc)
            << QList<int>{PackageCode::OutOfDate, missing} << QStringList{QString(), alias} << 1;
        // The same size and checksum make no conflict, so both lines are hashed. P/sub is never
        // created, so the second line can be up to date only if its path is reduced to P/x before
        // the file is opened.
        QTest::newRow("P/x and P/sub/../x that agree are both examined where placed")
            << fileLine("P/x", abc) + fileLine("P/sub/../x", abc) << QList<int>{upToDate, upToDate}
            << QStringList{QString(), QString()} << 2;
    }

    void linesTheUpdateWouldRefuseAreNeverOpened()
    {
        QFETCH(QByteArray, fileLines);
        QFETCH(QList<int>, states);
        QFETCH(QStringList, refusals);
        QFETCH(int, hashedFiles);
        QTemporaryDir root;
        const QString target = root.filePath("target");
        QVERIFY(writeFile(root.filePath("outside/f"), "abc"));
        QVERIFY(writeFile(target + "/P/x", "abc"));
        QVERIFY(writeFile(target + "/P/dir", "abc"));
        QVERIFY(writeFile(target + "/.vireo-partial/f", "abc"));
        QVERIFY(QFile::link(root.filePath("outside"), target + "/linked"));
        QVERIFY(writeFile(root.filePath("index.idx"), headerLine() + packageLine("P", 3) + fileLines));

        const CollectionCheck::Outcome outcome =
            runCheck(root.filePath("index.idx"), target, 4, root.filePath("cache"));
        QList<int> seenStates;
        QStringList seenRefusals;
        for (const PackageEntry &entry : outcome.entries) {
            seenStates << entry.state;
            seenRefusals << entry.refusal;
        }
        QCOMPARE(seenStates, states);
        QCOMPARE(seenRefusals, refusals);
        // The states alone can't tell a refused file from one that was read first; the count of
        // hashed files can.
        QCOMPARE(outcome.hashedFiles, hashedFiles);
    }

    // One checker per processor the process may run on, whatever their number.
    void defaultThreadsAreTheAllowedProcessors_data()
    {
        QTest::addColumn<int>("allowed"); // 0: every processor allowed now
        QTest::newRow("every allowed processor") << 0;
        QTest::newRow("one processor") << 1;
        QTest::newRow("two processors") << 2;
    }

    void defaultThreadsAreTheAllowedProcessors()
    {
        QFETCH(int, allowed);
        cpu_set_t before;
        QCOMPARE(sched_getaffinity(0, sizeof(before), &before), 0);
        // A row with 0 is never skipped, as the count can't be below it.
        if (allowed > CPU_COUNT(&before))
            QSKIP("Fewer processors than the row needs");
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        int kept = 0;
        // Copies allowed processors from the lowest number up until enough are kept. With
        // processors 2 and 5 allowed and one wanted, only 2 is pinned; with 0 wanted, the whole
        // set is copied and kept equals its size.
        for (int cpu = 0; cpu < CPU_SETSIZE && (allowed == 0 || kept < allowed); ++cpu) {
            if (CPU_ISSET(cpu, &before)) {
                CPU_SET(cpu, &pinned);
                ++kept;
            }
        }
        QCOMPARE(sched_setaffinity(0, sizeof(pinned), &pinned), 0);
        const int threads = CollectionCheck::defaultThreadCount();
        // The old set is restored before the thread count is compared, because a failing QCOMPARE
        // returns at once and would leave the later tests pinned.
        QCOMPARE(sched_setaffinity(0, sizeof(before), &before), 0);
        QCOMPARE(threads, kept);
    }

    void wrongFirstLine()
    {
        QTemporaryDir root;
        // A comment stands where the header line belongs. The package line after it is well
        // formed, yet no package may be reported.
        QVERIFY(writeFile(root.filePath("index.idx"), "# comment\n" + packageLine("P", 0)));
        const CollectionCheck::Outcome outcome = runCheck(root.filePath("index.idx"), root.path(), 4, root.path());
        QCOMPARE(outcome.format, IndexFile::Format::WrongFirstLine);
        QVERIFY(outcome.packages.isEmpty());
    }

    void progressCoversEveryListedByte()
    {
        QTemporaryDir root;
        const QByteArray content = patterned(300000, 7);
        QByteArray index = headerLine() + packageLine("P", 0) + fileLine("P/a", content) + fileLine("P/b", "xy")
                           + "10%P/missing%5000%Reserve\n";
        QVERIFY(writeFile(root.filePath("index.idx"), index));
        QVERIFY(writeFile(root.filePath("t/P/a"), content));
        // One byte longer than the index lists, so progress counted from sizes on disk would miss
        // the expected total.
        QVERIFY(writeFile(root.filePath("t/P/b"), "xyz"));
        CollectionCheck check;
        QSignalSpy finished(&check, &CollectionCheck::finished);
        startIn(check, root);
        QTRY_COMPARE(finished.count(), 1);
        // The total is 300000 + 2 + 5000 = 305002 bytes: listed sizes count, for the outdated P/b
        // and the missing file as well. Examined bytes must reach the same sum, or progress would
        // stop short of its end.
        QCOMPARE(check.progress().bytesToExamine, qint64(content.size() + 2 + 5000));
        QCOMPARE(check.progress().examinedBytes, check.progress().bytesToExamine);
    }

    void cancelEndsWithinOneRead()
    {
        QTemporaryDir root;
        // Four gibibytes of zeros take seconds to hash on any machine.
        const qint64 size = 4LL * 1024 * 1024 * 1024;
        // The listed size equals the real one and the checksum field is a digest, so neither the
        // size test nor Reserve can settle the file without reading it.
        QVERIFY(writeFile(root.filePath("index.idx"),
                          headerLine() + packageLine("Big", size)
                              + "10%Big/f%" + QByteArray::number(size) + "%0123456789abcdef0123456789abcdef\n"));
        QVERIFY(makeSparse(root.filePath("t/Big/f"), size));
        CollectionCheck check;
        QSignalSpy finished(&check, &CollectionCheck::finished);
        startIn(check, root);
        // Cancelling waits until some bytes are examined, so that it strikes in the middle of the
        // only file and not before the work has begun.
        QTRY_VERIFY(check.progress().examinedBytes > 0);
        check.cancel();
        QVERIFY(QTest::qWaitFor([&] { return finished.count() == 1; }, 2000));
        // Fewer bytes than the file holds show that the check broke off and did not simply finish
        // within the two seconds.
        QVERIFY(check.progress().examinedBytes < size);
        const CollectionCheck::Outcome outcome = check.takeOutcome();
        QVERIFY(outcome.cancelled);
        // A cancelled check still emits finished, but its outcome carries no partial entries.
        QVERIFY(outcome.entries.isEmpty());
    }
};

// The moc include after this line supplies the meta-object code of a Q_OBJECT class declared in a
// .cpp file, and it must come after the class definition.
VIREO_TEST_MAIN(TestChecker)
#include "tst_checker.moc"
