/*
 * Runs Publisher directly and the vireo-publish tool as a process on small trees in temporary
 * folders, and checks the index, the delete index, the gzip twins, the warnings and the errors.
 * The helpers at the top build trees, publish them and read the results back; a test with a
 * _data() partner runs once for each of its rows. Many tests publish twice, because the delete
 * index comes from a previous index and the handling of twins from the record of an earlier run.
 * Tests of access rights give up root's rights for a while and restore what they changed.
 */
#include "collectionfixture.h"
#include "filestat.h"
#include "indexline.h"
#include "publisher.h"
#include "testprofile.h"
#include "toolreport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

using CollectionFixture::DeleteIndexName;
using CollectionFixture::IndexName;
using CollectionFixture::InfoName;
using CollectionFixture::MetadataName;

namespace {

// The publisher's record of the gzip twins it made, at the top of the published folder. It tells
// the tool's own twins from those made by hand, and stays only after a publication with
// precompression.
const QString LedgerName = QStringLiteral(".vireo-precompressed");
// "nobody" on most systems; any number does for rights that no file grants.
constexpr uid_t UnprivilegedUser = 65534;

// What can be wrong with the input; each is set up in a tree that is otherwise fine.
enum class Fault {
    // The row's path is created as it stands; one of the names in it is the fault.
    BadName,
    InvalidUtf8Name,
    SymlinkToFile,
    SymlinkToPackage,
    DanglingSymlink,
    NamedPipe,
    UnreadableFile,
    OversizedFile,
    BadMetadata,
    MissingFolder,
    FolderIsAFile,
    MissingPreviousIndex,
    BadPreviousIndex,
    // A folder bears the name of one of the two index files, so no file can take its place.
    OutputBlocked,
};

// What happens to a file or its twin between two publications with --precompress.
enum class TwinChange {
    ContentChanged,
    BecameIncompressible,
    FileRemoved,
    TwinOverwritten,
    TwinRemoved,
};

// What lies beside a file when it is published again.
enum class Beside {
    ToolsTwin,
    ToolsTwinOfARemovedFile,
    // The file itself appears only after the first publication, so the record holds no twin for
    // it.
    HandMadeTwin,
    // The first publication made and recorded this twin, but its content is no longer what the
    // tool wrote.
    ToolsTwinChangedByHand,
};

// What that publication leaves there.
enum class TwinAfter {
    None,
    HandMade,
    // A twin that unpacks to the present content of its file.
    OfTheFile,
};

// Creates missing parent folders and replaces earlier content. A failing check returns from this
// helper only: the failure is recorded, but the calling test runs on.
void writeFile(const QString &path, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(content), qint64(content.size()));
}

// The marker text keeps a missing file apart from an empty one. Tests that expect an empty delete
// index rely on this to notice that none was written.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every file holds its own path, so that no two files share a checksum.
void makeTree(const QString &root, const QStringList &files)
{
    for (const QString &file : files)
        writeFile(root + QLatin1Char('/') + file, file.toUtf8());
}

// Lower-case hexadecimal digits, the form in which the index holds checksums.
QString md5Of(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
}

// Takes the caller's publisher, so that a test can attach a QSignalSpy before the run. The error
// text goes to the test log because a failing QVERIFY shows only that the result was false.
bool publish(Publisher &publisher, const QString &folder, const QString &previous = QString(),
             int threads = 0)
{
    PublishOptions options;
    options.folder = folder;
    options.previousIndex = previous;
    options.threads = threads;
    const bool published = publisher.publish(options);
    if (!published)
        qWarning("%s", qPrintable(publisher.errorString()));
    return published;
}

// For tests that look only at the files written, not at the signals.
bool publish(const QString &folder, const QString &previous = QString(), int threads = 0)
{
    Publisher publisher;
    return publish(publisher, folder, previous, threads);
}

// Rights the tests hand out by number: what each is for is clearer in octal.
bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The tree below `root` open to everyone, so that a test running as root can publish it with
// the rights of an ordinary user, and that user can replace the index files.
void openToEveryone(const QString &root)
{
    QVERIFY(setMode(root, 0777));
    // Only folders are opened: replacing a file takes write rights on its folder, not on the file.
    // Hidden folders are included, and files keep their own rights.
    QDirIterator folders(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (folders.hasNext())
        QVERIFY(setMode(folders.next(), 0777));
}

// A command line that runs `program` as an ordinary user when the test runs as root, since
// root reads everything whatever its rights.
QStringList asOrdinaryUser(const QStringList &program)
{
    // For an ordinary user the command stays as it is. For root, {"tool", "folder"} becomes
    // setpriv with user and group 65534, followed by "tool" and "folder". The supplementary groups
    // are cleared because they could still grant access.
    if (::geteuid() != 0)
        return program;
    return QStringList{QStringLiteral("setpriv"),
                       QStringLiteral("--reuid=%1").arg(UnprivilegedUser),
                       QStringLiteral("--regid=%1").arg(UnprivilegedUser),
                       QStringLiteral("--clear-groups")}
           + program;
}

// Gives the paths in index order. "10%A/a%3%...%" yields "A/a"; the header, package lines and the
// empty piece after the last line feed are passed over.
QStringList filePathsListedIn(const QByteArray &index)
{
    QStringList paths;
    for (const QByteArray &line : index.split('\n')) {
        const QStringList fields = IndexLine::split(QString::fromUtf8(line));
        // The size is checked first because a line without separators has no second field.
        if (fields.size() > 1 && fields.at(0) == IndexLine::FileKind)
            paths << fields.at(1);
    }
    return paths;
}

// Text as OBJ8 models hold it, which gzip makes far smaller.
QByteArray modelText(int lines, quint32 seed = 1)
{
    // The generator is seeded, so the same number of lines and seed give the same text in every
    // run, and another seed gives another model of the same kind.
    QRandomGenerator random(seed);
    QByteArray text = "I\n800\nOBJ\n\nTEXTURE body.png\n";
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("VT %1 %2 %3 0.000 1.000 0.000 %4 %5\n")
                    .arg(random.bounded(60.0) - 30.0, 0, 'f', 4)
                    .arg(random.bounded(60.0) - 30.0, 0, 'f', 4)
                    .arg(random.bounded(60.0) - 30.0, 0, 'f', 4)
                    .arg(random.bounded(1.0), 0, 'f', 4)
                    .arg(random.bounded(1.0), 0, 'f', 4)
                    .toLatin1();
    return text;
}

// Bytes that gzip cannot shrink, as compressed textures hold them.
QByteArray noise(int size, quint32 seed = 1)
{
    // Seeded like modelText(), so whether a file shrinks does not change from run to run. The
    // bytes start uninitialised because the loop sets each one.
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// Through the system's gzip, so that the twin is read as any other reader of gzip would.
QByteArray gunzipped(const QString &path)
{
    QProcess gzip;
    // "-dc" writes the unpacked content to standard output and leaves the twin in place. A
    // timeout, a missing gzip and a damaged twin all give the marker text, which then fails the
    // comparison with the file.
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
    const bool decoded = gzip.waitForFinished(30000) && gzip.exitStatus() == QProcess::NormalExit
                         && gzip.exitCode() == 0;
    return decoded ? gzip.readAllStandardOutput() : QByteArray("<not gzip>");
}

// Like publish(), but with precompression on unless the test turns it off, which stands for a
// later publication without the option.
bool publishTwins(Publisher &publisher, const QString &folder, bool precompress = true,
                  const QString &previous = QString())
{
    PublishOptions options;
    options.folder = folder;
    options.previousIndex = previous;
    options.precompress = precompress;
    const bool published = publisher.publish(options);
    if (!published)
        qWarning("%s", qPrintable(publisher.errorString()));
    return published;
}

bool publishTwins(const QString &folder, bool precompress = true)
{
    Publisher publisher;
    return publishTwins(publisher, folder, precompress);
}

// Every ".gz" file below `folder`, relative to it.
QSet<QString> twinsBelow(const QString &folder)
{
    QSet<QString> twins;
    // Counts by name alone, so a package file that itself ends in ".gz" is in the set as well.
    // Hidden files are included: the twin of ".notes" is ".notes.gz".
    QDirIterator walk(folder, {QStringLiteral("*.gz")}, QDir::Files | QDir::Hidden,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        twins.insert(walk.next().mid(folder.size() + 1));
    return twins;
}

// A set, for tests to which the order of the lines does not matter; a path listed twice would not
// show here.
QSet<QString> listedIn(const QString &indexPath)
{
    const QStringList paths = filePathsListedIn(readFile(indexPath));
    return QSet<QString>(paths.cbegin(), paths.cend());
}

// Compares the nanoseconds too, so a time copied only to the second counts as different.
bool sameTime(const struct timespec &left, const struct timespec &right)
{
    return left.tv_sec == right.tv_sec && left.tv_nsec == right.tv_nsec;
}

QStringList topLevelEntries(const QString &root)
{
    // Hidden entries are included so that a temporary file left at the top would show, and System
    // adds pipes and dangling links, which QDir otherwise leaves out. Sorting by name lets two
    // listings be compared directly.
    return QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                    | QDir::NoDotAndDotDot,
                                QDir::Name);
}

} // namespace

// Columns of test data travel as QVariant, so each enum used as one has to be known to Qt's type
// system.
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(TwinChange)
Q_DECLARE_METATYPE(Beside)
Q_DECLARE_METATYPE(TwinAfter)

class TestPublish : public QObject
{
    Q_OBJECT

private slots:
    void writesTheIndexByteForByte();
    void fileLinesGiveBackEachFile();
    void sameTreeGivesSameBytes();
    void metadata_data();
    void metadata();
    void deleteIndex_data();
    void deleteIndex();
    void previousIndexIsReadAsTheProgramReadsIt();
    void warnings_data();
    void warnings();
    void outputsStayReadableByTheServer();
    void reportsChecksumProgress();
    void checksumThreadsHaveEndedWhenPublishingReturns();
    void badInputLeavesTheFolderUnchanged_data();
    void badInputLeavesTheFolderUnchanged();
    void unreadableEntriesStopPublishing_data();
    void unreadableEntriesStopPublishing();
    void namesThatOneFileSystemHoldsOnceAreRefused_data();
    void namesThatOneFileSystemHoldsOnceAreRefused();
    void precompressWritesTwinsThatPayOff_data();
    void precompressWritesTwinsThatPayOff();
    void precompressCoversTheIndexFiles();
    void twinsFollowTheirFiles_data();
    void twinsFollowTheirFiles();
    void rerunCompressesOnlyTheIndexFiles();
    void twinsOnTheNextPublication_data();
    void twinsOnTheNextPublication();
    void leftoversOfAnInterruptedTwinAreRemoved();
    void damagedRecordOfTwinsIsReplaced();
    void toolExplainsItself();
    void toolFailsWithTheOffendingPath();
    void toolStopsAtAFolderItCannotRead();
    void toolListsWhatChangesBetweenFileAndFolder_data();
    void toolListsWhatChangesBetweenFileAndFolder();
    void toolNamesEveryTwinItCannotWrite();

private:
    // Builds one fault into the tree below `root`, which already holds "Pack/a.obj". `path` is
    // relative to the root, and `options` changes only when the folder to publish is itself the
    // fault.
    void setUpFault(Fault fault, const QString &root, const QString &path,
                    const QByteArray &content, PublishOptions *options);

    // Qt cannot remove a file whose name it cannot decode, so the test does.
    QByteArray rawNamedFile;
};


// Compares whole files with literal bytes, so a change of order, separators or line ends fails.
// The totals of "Beta" are 3 + 3 + 0 + 6 + 3 = 15 bytes in 5 files, the empty one included. "Alpha
// pack" counts one file of 3 bytes, because the metadata and information files at its top are not
// package content.
void TestPublish::writesTheIndexByteForByte()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + "/Beta/empty.txt", "");
    writeFile(root + "/Beta/Zulu.obj", "abc");
    writeFile(root + "/Beta/alpha.obj", "abc");
    writeFile(root + QString::fromUtf8("/Beta/sub/Ünïcode ml.txt"), "hello\n");
    // Only at the top of a package are these two special.
    writeFile(root + "/Beta/sub/" + InfoName, "abc");
    writeFile(root + "/Alpha pack/model.obj", "abc");
    writeFile(root + "/Alpha pack/" + MetadataName, "version = 2.1\ndetail = repaint 2024\n");
    writeFile(root + "/Alpha pack/" + InfoName, "Alpha\r\n<p>More</p>\r\n");

    QVERIFY(publish(root));

    // Byte-wise order: capitals before small letters, " " before "/", whatever the locale says.
    QCOMPARE(readFile(root + '/' + IndexName),
             QByteArray("0%Vireo package index%\n"
                        "11%Alpha pack%3%1%2.1%repaint 2024%\n"
                        "10%Alpha pack/model.obj%3%900150983cd24fb0d6963f7d28e17f72%\n"
                        "11%Beta%15%5%1.0%unversioned%\n"
                        "10%Beta/Zulu.obj%3%900150983cd24fb0d6963f7d28e17f72%\n"
                        "10%Beta/alpha.obj%3%900150983cd24fb0d6963f7d28e17f72%\n"
                        "10%Beta/empty.txt%0%d41d8cd98f00b204e9800998ecf8427e%\n"
                        "10%Beta/sub/vireo-info.info%3%900150983cd24fb0d6963f7d28e17f72%\n"
                        "10%Beta/sub/\xc3\x9cn\xc3\xaf" // "Ünï"
                        "code ml.txt%6%b1946ac92492d2347c6235b4d2611184%\n"));
    // Without a previous index the delete index is still written, but empty.
    QCOMPARE(readFile(root + '/' + DeleteIndexName), QByteArray(""));
}

// Reads the index back through IndexLine, first with line ends and then without, and checks each
// file line against the disk. The names hold spaces, punctuation, hidden parts and non-Latin
// letters, which have to come back unchanged.
void TestPublish::fileLinesGiveBackEachFile()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root, {"Boeing 737/body.obj", "Boeing 737/textures/body.png", "Boeing 737/.hidden",
                    "Boeing 737/.git/config",
                    QString::fromUtf8("Airbus A320 Ünïcode/€ & [x]/paint~1.png"),
                    QString::fromUtf8("Ørsted/日本語.obj"), "Z/a;b=c,d'e!f(g).obj"});
    writeFile(root + "/Boeing 737/" + MetadataName, "version = 3\ndetail = a (b) c\n");
    writeFile(root + "/Boeing 737/" + InfoName, "info\r\n");
    writeFile(root + "/mtl.dat", "plugin data");
    QVERIFY(publish(root));

    // As the package table reads it: whole lines, terminator included.
    QFile index(root + '/' + IndexName);
    QVERIFY(index.open(QIODevice::ReadOnly));
    QCOMPARE(IndexLine::kindOf(IndexLine::decode(index.readLine())), IndexLine::Kind::Header);
    QSet<QString> listed;
    while (!index.atEnd()) {
        const QString line = IndexLine::decode(index.readLine());
        QCOMPARE(IndexLine::kindOf(line), IndexLine::Kind::Data);
        const QStringList fields = IndexLine::split(line);
        // The line end is a field of its own after the last "%". A package line therefore has
        // seven fields (kind, name, size, file count, version, detail, line end) and a file line
        // five.
        QCOMPARE(fields.last(), QStringLiteral("\n"));
        if (fields.at(0) == IndexLine::PackageKind) {
            QCOMPARE(fields.size(), 7);
            // Only "Boeing 737" has a metadata file; the other packages have to show the defaults.
            const bool metadataGiven = fields.at(1) == "Boeing 737";
            QCOMPARE(fields.at(4), metadataGiven ? QStringLiteral("3") : QStringLiteral("1.0"));
            QCOMPARE(fields.at(5), metadataGiven ? QStringLiteral("a (b) c")
                                                 : QStringLiteral("unversioned"));
            continue;
        }
        QCOMPARE(fields.at(0), QString(IndexLine::FileKind));
        QCOMPARE(fields.size(), 5);
        const QString path = root + '/' + fields.at(1);
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        QCOMPARE(fields.at(2), QString::number(QFileInfo(path).size()));
        QCOMPARE(fields.at(3), md5Of(readFile(path)));
        listed.insert(fields.at(1));
    }
    // "mtl.dat" at the top and the two special files of "Boeing 737" are missing on purpose: they
    // are published beside the index, not as package files.
    const QSet<QString> expected = {"Boeing 737/body.obj", "Boeing 737/textures/body.png",
                                    "Boeing 737/.hidden", "Boeing 737/.git/config",
                                    QString::fromUtf8("Airbus A320 Ünïcode/€ & [x]/paint~1.png"),
                                    QString::fromUtf8("Ørsted/日本語.obj"), "Z/a;b=c,d'e!f(g).obj"};
    QCOMPARE(listed, expected);

    // As the file check reads it: a text stream that drops the terminators.
    QVERIFY(index.seek(0));
    QTextStream stream(&index);
    int fileLines = 0;
    while (!stream.atEnd()) {
        const QStringList fields = IndexLine::split(stream.readLine());
        if (fields.at(0) != IndexLine::FileKind)
            continue;
        // With the line end gone nothing follows the last "%", so the same line counts four fields
        // instead of five.
        QCOMPARE(fields.size(), 4);
        QVERIFY(expected.contains(fields.at(1)));
        ++fileLines;
    }
    // The count finds a file listed twice, which the set compared above cannot show.
    QCOMPARE(fileLines, expected.size());
}

// Publishes the same content with 1, 8 and 3 checksum threads, and from two trees whose files were
// created in opposite order. Neither the order in which threads finish nor that in which the file
// system lists entries may reach the output.
void TestPublish::sameTreeGivesSameBytes()
{
    const QStringList files = {"B/x.obj", "B/sub/y.obj", "A/z.obj", "A/Y.obj", "C c/é.obj",
                               "C c/e.obj", "Cc/f.obj"};
    QStringList reversed = files;
    std::reverse(reversed.begin(), reversed.end());
    QTemporaryDir first;
    QTemporaryDir second;
    makeTree(first.path(), files);
    makeTree(second.path(), reversed);
    // The previous index of both is the first tree's, so that the delete index is not empty.
    writeFile(first.path() + "/Gone/g.obj", "gone");
    QVERIFY(publish(first.path()));
    // "Gone" is in the first index but no longer on disk, so all later runs have something to put
    // into the delete index.
    QVERIFY(QDir(first.path() + "/Gone").removeRecursively());
    const QString previous = first.path() + "/previous.idx";
    // A copy is needed because the next publication replaces the index, and all three runs have to
    // start from the same previous one.
    QVERIFY(QFile::copy(first.path() + '/' + IndexName, previous));

    QVERIFY(publish(first.path(), previous, 1));
    const QByteArray index = readFile(first.path() + '/' + IndexName);
    const QByteArray deleteIndex = readFile(first.path() + '/' + DeleteIndexName);
    // Pins the content first, so that the comparisons below do not merely find two empty files
    // equal.
    QCOMPARE(deleteIndex, QByteArray("1%Gone%\n"));

    QVERIFY(publish(first.path(), previous, 8));
    QCOMPARE(readFile(first.path() + '/' + IndexName), index);
    QCOMPARE(readFile(first.path() + '/' + DeleteIndexName), deleteIndex);

    QVERIFY(publish(second.path(), previous, 3));
    QCOMPARE(readFile(second.path() + '/' + IndexName), index);
    QCOMPARE(readFile(second.path() + '/' + DeleteIndexName), deleteIndex);
}

// Each row gives the content of a package's metadata file, or none, and the version and detail
// expected in its index line.
void TestPublish::metadata_data()
{
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("detail");

    QTest::newRow("no metadata file gives the defaults")
        << false << QByteArray() << "1.0" << "unversioned";
    QTest::newRow("empty file gives the defaults") << true << QByteArray() << "1.0"
                                                   << "unversioned";
    QTest::newRow("both keys") << true << QByteArray("version = 2.1\ndetail = summer repaint\n")
                               << "2.1" << "summer repaint";
    // Each key has its own default: giving one does not empty the other.
    QTest::newRow("version alone keeps the default detail")
        << true << QByteArray("version=3") << "3" << "unversioned";
    // Spaces, tabs and carriage returns around a key or value are dropped, while the two spaces
    // inside "x  y" stay. No version is given, so it is "1.0".
    QTest::newRow("comments, blank lines, CR LF and white space around")
        << true << QByteArray("# made by hand\r\n; really\r\n\r\n\t detail  =  x  y \r\n")
        << "1.0" << "x  y";
    // The mark would otherwise belong to the first key and make it an unknown one.
    QTest::newRow("byte order mark at the start is skipped")
        << true << QByteArray("\xef\xbb\xbfversion = 2\r\ndetail = d\r\n") << "2" << "d";
    QTest::newRow("byte order mark before a comment")
        << true << QByteArray("\xef\xbb\xbf# made in an editor\nversion = 2\n") << "2"
        << "unversioned";
    // Only the first "=" divides a line, so "detail = = été =" gives "= été =". A "#" begins a
    // comment at the start of a line, not inside a value.
    QTest::newRow("characters a name may not hold are fine in a value")
        << true << QByteArray("version = #2?\ndetail = = \xc3\xa9t\xc3\xa9 =\n") << "#2?"
        << QString::fromUtf8("= été =");
}

void TestPublish::metadata()
{
    QFETCH(bool, hasFile);
    QFETCH(QByteArray, content);
    QFETCH(QString, version);
    QFETCH(QString, detail);

    QTemporaryDir dir;
    makeTree(dir.path(), {"Pack/a.obj"});
    if (hasFile)
        writeFile(dir.path() + "/Pack/" + MetadataName, content);
    QVERIFY(publish(dir.path()));

    const QByteArray packageLine = readFile(dir.path() + '/' + IndexName).split('\n').at(1);
    QCOMPARE(QString::fromUtf8(packageLine),
             QStringLiteral("11%Pack%10%1%") + version + '%' + detail + '%');
}

// Each row describes two states of a collection and the exact delete index for going from the
// first to the second. An empty result means that nothing may be removed.
void TestPublish::deleteIndex_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("removed file") << QStringList{"A/a1", "A/sub/a2"} << QStringList{"A/a1"}
                                  << QByteArray("1%A/sub/a2%\n");
    // One line for the folder stands for "g1" and "sub/g2" together.
    QTest::newRow("removed package named once as its folder")
        << QStringList{"A/a1", "Gone/g1", "Gone/sub/g2"} << QStringList{"A/a1"}
        << QByteArray("1%Gone%\n");
    QTest::newRow("unchanged and added files are not listed")
        << QStringList{"A/a1"} << QStringList{"A/a1", "A/a2", "New/n1"} << QByteArray();
    // "A/Y" comes before "A/b b/c" because capitals have smaller byte values. Package "B" is gone
    // and named as a folder, while "C" still holds "d", so only its file "c" is listed.
    QTest::newRow("numbered in byte-wise order")
        << QStringList{"B/x", "A/z", "A/Y", "C/c", "A/b b/c"} << QStringList{"A/z", "C/d"}
        << QByteArray("1%A/Y%\n2%A/b b/c%\n3%B%\n4%C/c%\n");
    // The information file keeps package "A" alive in the new state, so its last file is listed
    // and not the folder "A".
    QTest::newRow("emptied package keeps its folder")
        << QStringList{"A/a1"} << QStringList{"A/" + InfoName} << QByteArray("1%A/a1%\n");
    // The program removes what blocks a new file only when it is listed here, and never what
    // the new index names as a file or as a folder above one.
    QTest::newRow("file that became a folder")
        << QStringList{"A/x", "A/keep"} << QStringList{"A/x/y", "A/keep"}
        << QByteArray("1%A/x%\n");
    QTest::newRow("file that became a folder further down")
        << QStringList{"A/x"} << QStringList{"A/x/y/z"} << QByteArray("1%A/x%\n");
    // The old files below "A/x" are listed one by one, "sub/z" before "y". "A/x" itself is not,
    // because the new index names it as a file.
    QTest::newRow("folder that became a file")
        << QStringList{"A/x/y", "A/x/sub/z", "A/keep"} << QStringList{"A/x", "A/keep"}
        << QByteArray("1%A/x/sub/z%\n2%A/x/y%\n");
    // The program removes after downloading: these would take the new files with them.
    QTest::newRow("file that became a folder of another letter case")
        << QStringList{"A/x"} << QStringList{"A/X/y"} << QByteArray();
    // On a file system that ignores letter case both names are one file, so removing the old name
    // would delete the new content.
    QTest::newRow("file renamed in letter case only")
        << QStringList{"A/Texture.png"} << QStringList{"A/texture.png"} << QByteArray();
    QTest::newRow("package renamed in letter case only")
        << QStringList{"Boeing/a"} << QStringList{"BOEING/a"} << QByteArray();
    // The old name writes the accented letter as "e" with a combining accent, the new one as a
    // single character. Some file systems take both for the same name.
    QTest::newRow("file renamed in Unicode normalisation only")
        << QStringList{QString::fromUtf8("A/Cafe\xcc\x81.obj")}
        << QStringList{QString::fromUtf8("A/Caf\xc3\xa9.obj")} << QByteArray();
}

// The two states lie in separate folders, so nothing of the old tree can be left in the new one;
// only the old index links them.
void TestPublish::deleteIndex()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QByteArray, expected);

    QTemporaryDir old;
    QTemporaryDir current;
    makeTree(old.path(), before);
    makeTree(current.path(), after);
    QVERIFY(publish(old.path()));

    QVERIFY(publish(current.path(), old.path() + '/' + IndexName));
    QCOMPARE(readFile(current.path() + '/' + DeleteIndexName), expected);
}

// Feeds in an index with comments, short lines, an unknown kind and CR LF line ends, and checks
// which entries count as published before. Only "Kept/gone.obj" and the package "Old" may end up
// in the delete index; "Kept/here.obj" still exists.
void TestPublish::previousIndexIsReadAsTheProgramReadsIt()
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    makeTree(dir.path(), {"Kept/here.obj"});
    const QString previous = elsewhere.path() + "/previous.idx";
    // A package line needs six fields. "11%Short%1%1%v" has five and is no package, so the file
    // after it does not count; "11%Old%1%1%v%d" has six. Also passed over are the file before any
    // package, the commented line, the line of kind 12 and the file line with nothing after its
    // size.
    writeFile(previous, "0 an index by another hand\r\n"
                        "10%Loose/before-any-package.obj%1%abc%\r\n"
                        "# 11%Commented%1%1%v%d%\r\n"
                        "11%Short%1%1%v\r\n"
                        "10%Short/not-examined.obj%1%abc%\r\n"
                        "11%Old%1%1%v%d\r\n"
                        "10%Old/o.obj%1%abc\r\n"
                        "12%Old/other-kind.obj%1%abc%\r\n"
                        "11%Kept%1%1%v%\r\n"
                        "10%Kept/gone.obj%1%abc%\r\n"
                        "10%Kept/here.obj%1%abc%\r\n"
                        "10%Kept/three-fields.obj%1%\r\n"
                        "10%Kept/../../outside.obj%1%abc%\r\n"
                        "\r\n");
    Publisher publisher;
    QSignalSpy warnings(&publisher, &Publisher::warning);
    QVERIFY(publish(publisher, dir.path(), previous));

    // "Kept" makes a row only thanks to the line end that its last field holds.
    QCOMPARE(readFile(dir.path() + '/' + DeleteIndexName),
             QByteArray("1%Kept/gone.obj%\n2%Old%\n"));
    QCOMPARE(warnings.count(), 1);
    const QString warning = warnings.at(0).at(0).toString();
    QVERIFY2(warning.contains("previous.idx:13: file \"Kept/../../outside.obj\""),
             qPrintable(warning));
}

// `warned` holds a part of each expected warning, in order, starting after the path of the
// published folder. Each row also has the regular file "A/a", so that publishing succeeds.
void TestPublish::warnings_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("warned");

    // The "#" and "%" would be refused inside a package. At the top the file is not indexed at
    // all, so a warning is enough.
    QTest::newRow("file at the top, even one named against the rules")
        << QStringList{"A/a", "notes #1 %.txt"} << QStringList{"/notes #1 %.txt: "};
    // The information file alone does not make a package with files.
    QTest::newRow("package without files")
        << QStringList{"A/a", "Empty/" + InfoName} << QStringList{"/Empty: "};
    // The index files of an earlier run have to pass, or every repeated publication would warn
    // about its own output.
    QTest::newRow("plugin data files and index files at the top pass silently")
        << QStringList{"A/a", "mtl.dat", "Doc8643.txt", "related.txt", IndexName,
                       DeleteIndexName}
        << QStringList();
    // Names that would be refused inside a package do not matter in a folder never published.
    QTest::newRow("hidden folders at the top, one line each")
        << QStringList{"A/a", ".git/config", ".git/objects/a%b", ".vireo-partial/A/a"}
        << QStringList{"/.git: ", "/.vireo-partial: "};
}

void TestPublish::warnings()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, warned);

    QTemporaryDir dir;
    makeTree(dir.path(), files);
    Publisher publisher;
    QSignalSpy spy(&publisher, &Publisher::warning);
    QVERIFY(publish(publisher, dir.path()));

    // The count comes first: it catches warnings too many, and it keeps the indexes used in the
    // loop within the spy's list.
    QCOMPARE(spy.count(), warned.size());
    for (int i = 0; i < warned.size(); ++i)
        QVERIFY2(spy.at(i).at(0).toString().contains(dir.path() + warned.at(i)),
                 qPrintable(spy.at(i).at(0).toString()));
    const QByteArray index = readFile(dir.path() + '/' + IndexName);
    // Only "A/a" may have a file line in any of the rows.
    QCOMPARE(index.count("\n10%"), 1);
    // A field that begins with a dot would be a hidden top-level folder taken for a package.
    QVERIFY2(!index.contains("%."), index.constData());
}

// The web server usually runs as another user, so new index files have to be readable by group and
// others. Rights chosen by hand for an existing index have to survive the next publication.
void TestPublish::outputsStayReadableByTheServer()
{
    QTemporaryDir dir;
    makeTree(dir.path(), {"A/a"});
    QVERIFY(publish(dir.path()));
    for (const QString &name : {IndexName, DeleteIndexName}) {
        const QFileDevice::Permissions permissions = QFileInfo(dir.path() + '/' + name).permissions();
        QVERIFY2(permissions & QFileDevice::ReadGroup, qPrintable(name));
        QVERIFY2(permissions & QFileDevice::ReadOther, qPrintable(name));
    }

    // permissions() reports the rights of the current user beside those of the owner, so the
    // expected value needs both sets to compare equal.
    const QFileDevice::Permissions chosen = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ReadUser | QFileDevice::WriteUser
                                            | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(dir.path() + '/' + IndexName, chosen));
    QVERIFY(publish(dir.path()));
    QCOMPARE(QFileInfo(dir.path() + '/' + IndexName).permissions(), chosen);
}

// The contents are the paths themselves, 3, 4 and 5 bytes long. The last signal therefore has to
// report 3 files and 12 bytes, both as reached and as the total.
void TestPublish::reportsChecksumProgress()
{
    QTemporaryDir dir;
    makeTree(dir.path(), {"A/a", "A/bb", "B/ccc"});
    Publisher publisher;
    QSignalSpy progress(&publisher, &Publisher::checksumProgress);
    QVERIFY(publish(publisher, dir.path()));

    QVERIFY(!progress.isEmpty());
    const QList<QVariant> last = progress.last();
    QCOMPARE(last.at(0).toInt(), 3);
    QCOMPARE(last.at(1).toInt(), 3);
    QCOMPARE(last.at(2).toLongLong(), qint64(3 + 4 + 5));
    QCOMPARE(last.at(3).toLongLong(), qint64(3 + 4 + 5));
}

// OpenSSL hands back what it keeps for a thread only when the thread ends, and its clean-up at
// exit drops the rest: a hashing thread still ending after publishing has returned could make
// the tool leak as it exits.
void TestPublish::checksumThreadsHaveEndedWhenPublishingReturns()
{
    QTemporaryDir dir;
    QStringList files;
    // Eight files, so that each of the eight threads asked for below can have one to hash.
    for (int i = 0; i < 8; ++i)
        files << QStringLiteral("P/f%1").arg(i);
    makeTree(dir.path(), files);
    // A joined thread can still be listed for a moment while the kernel finishes its exit; by
    // then it has let go of the process's memory, which a thread still running has not.
    const auto threadCount = [] {
        int running = 0;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks.filePath(task) + QStringLiteral("/stat"));
            // A thread can end between the listing and the opening of its entry; it then no longer
            // counts.
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // The thread's name may itself hold spaces or parentheses, so the fields are counted
            // from the last ")". Adding 2 skips it and the space after it, which puts the state at
            // index 0 and the virtual size at index 20.
            const QByteArray line = stat.readAll();
            // After the name in parentheses: the state is the first field, the virtual size the 21st.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.value(20).toLongLong() > 0)
                ++running;
        }
        return running;
    };
    // Counts the threads this process has anyway, so that only those added by publishing make a
    // difference.
    const int before = threadCount();

    // The race is short; many rounds catch it.
    for (int round = 0; round < 200; ++round) {
        QVERIFY(publish(dir.path(), QString(), 8));
        QCOMPARE(threadCount(), before);
    }
}

void TestPublish::badInputLeavesTheFolderUnchanged_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("offending");

    const QByteArray none;
    // "%" divides the fields of an index line, so a name holding one could not be read back.
    // Files, packages and folders each have a row because each is a different part of the path.
    QTest::newRow("percent in a file name")
        << Fault::BadName << "Pack/a%b.obj" << none << "/Pack/a%b.obj: ";
    QTest::newRow("percent in a package name")
        << Fault::BadName << "Pa%ck/a.obj" << none << "/Pa%ck: ";
    QTest::newRow("percent in a folder name")
        << Fault::BadName << "Pack/s%ub/a.obj" << none << "/Pack/s%ub: ";
    // A line end inside a name would break its index line in two.
    QTest::newRow("line feed in a name")
        << Fault::BadName << "Pack/a\nb.obj" << none << "/Pack/a\\nb.obj: ";
    QTest::newRow("carriage return in a name")
        << Fault::BadName << "Pack/a\rb.obj" << none << "/Pack/a\\rb.obj: ";
    QTest::newRow("tab in a name") << Fault::BadName << "Pack/a\tb.obj" << none
                                   << "/Pack/a\\tb.obj: ";
    // The literal is split after "\x1b" because the "c" that follows would otherwise be read as
    // another hexadecimal digit.
    QTest::newRow("escape character in a package name")
        << Fault::BadName << "P\x1b" "ck/a.obj" << none << "/P\\u001bck: ";
    QTest::newRow("hash in a name") << Fault::BadName << "Pack/a#b.obj" << none
                                    << "/Pack/a#b.obj: ";
    QTest::newRow("question mark in a name")
        << Fault::BadName << "Pack/a?b.obj" << none << "/Pack/a?b.obj: ";
    QTest::newRow("package name starting with a space")
        << Fault::BadName << " Pack/a.obj" << none << "/ Pack: ";
    QTest::newRow("file name ending with a space")
        << Fault::BadName << "Pack/a.obj " << none << "/Pack/a.obj : ";
    // The no-break space, U+00A0, counts as white space just like an ordinary one.
    QTest::newRow("folder name ending with a no-break space")
        << Fault::BadName << QString::fromUtf8("Pack/sub\xc2\xa0/a.obj") << none
        << QString::fromUtf8("/Pack/sub\xc2\xa0: ");
    // Windows, FAT and exFAT cannot hold these, so no client there could install the package.
    QTest::newRow("colon in a file name")
        << Fault::BadName << "Pack/q:x.obj" << none << "/Pack/q:x.obj: the name contains \":\"";
    QTest::newRow("asterisk in a package name")
        << Fault::BadName << "Pa*ck/a.obj" << none << "/Pa*ck: the name contains \"*\"";
    QTest::newRow("double quote in a folder name")
        << Fault::BadName << "Pack/s\"ub/a.obj" << none << "/Pack/s\"ub: the name contains \"\"\"";
    QTest::newRow("angle brackets in a file name")
        << Fault::BadName << "Pack/<a>.obj" << none << "/Pack/<a>.obj: the name contains \"<\"";
    QTest::newRow("greater-than sign in a file name")
        << Fault::BadName << "Pack/a>b.obj" << none << "/Pack/a>b.obj: the name contains \">\"";
    QTest::newRow("bar in a file name")
        << Fault::BadName << "Pack/a|b.obj" << none << "/Pack/a|b.obj: the name contains \"|\"";
    QTest::newRow("backslash in a file name")
        << Fault::BadName << "Pack/a\\b.obj" << none << "/Pack/a\\b.obj: the name contains \"\\\"";
    // Windows reserves these names in either letter case and also with an extension, which is why
    // "aux.obj" and "LPT9.txt" are refused like "NUL".
    QTest::newRow("device name as a package")
        << Fault::BadName << "NUL/a.obj" << none << "/NUL: the name is the name of a Windows device";
    QTest::newRow("device name with an extension")
        << Fault::BadName << "Pack/aux.obj" << none << "/Pack/aux.obj: the name is the name of a Windows device";
    QTest::newRow("port name as a folder")
        << Fault::BadName << "Pack/com1/a.obj" << none << "/Pack/com1: the name is the name of a Windows device";
    QTest::newRow("printer port name as a file")
        << Fault::BadName << "Pack/LPT9.txt" << none << "/Pack/LPT9.txt: the name is the name of a Windows device";
    // Windows drops a dot at the end of a name, so the folder would get another name there than
    // the index says.
    QTest::newRow("folder name ending in a dot")
        << Fault::BadName << "Pack/sub./a.obj" << none << "/Pack/sub.: the name ends in a dot";
    QTest::newRow("package name ending in a dot")
        << Fault::BadName << "Pack./a.obj" << none << "/Pack.: the name ends in a dot";
    QTest::newRow("name that is not valid UTF-8")
        << Fault::InvalidUtf8Name << "Pack/a\\xff.obj" << none
        << "/Pack/a\\xff.obj: has a name that is not valid UTF-8";
    // Links are refused wherever they stand and whatever they point to: a file, a package folder
    // or nothing.
    QTest::newRow("symbolic link to a file")
        << Fault::SymlinkToFile << "Pack/link.obj" << none << "/Pack/link.obj: ";
    QTest::newRow("symbolic link to a package folder")
        << Fault::SymlinkToPackage << "Linked" << none << "/Linked: ";
    QTest::newRow("dangling symbolic link")
        << Fault::DanglingSymlink << "Pack/dangling.obj" << none << "/Pack/dangling.obj: ";
    QTest::newRow("named pipe") << Fault::NamedPipe << "Pack/pipe" << none << "/Pack/pipe: ";
    QTest::newRow("unreadable file")
        << Fault::UnreadableFile << "Pack/secret.obj" << none << "/Pack/secret.obj: ";
    QTest::newRow("file too large for the program's size field")
        << Fault::OversizedFile << "Pack/huge.obj" << none << "/Pack/huge.obj: ";
    QTest::newRow("metadata with an unknown key")
        << Fault::BadMetadata << "Pack/" + MetadataName << QByteArray("version = 1\nvesion = 2\n")
        << "/Pack/vireo-package.ini: line 2: ";
    QTest::newRow("metadata with a percent in a value")
        << Fault::BadMetadata << "Pack/" + MetadataName << QByteArray("version = 1%2\n")
        << "/Pack/vireo-package.ini: line 1: ";
    QTest::newRow("metadata with an empty value")
        << Fault::BadMetadata << "Pack/" + MetadataName << QByteArray("detail =\n")
        << "/Pack/vireo-package.ini: line 1: ";
    QTest::newRow("metadata with a key given twice")
        << Fault::BadMetadata << "Pack/" + MetadataName << QByteArray("version=1\nversion=2\n")
        << "/Pack/vireo-package.ini: line 2: ";
    QTest::newRow("metadata line without an equals sign")
        << Fault::BadMetadata << "Pack/" + MetadataName << QByteArray("\n\nversion 1\n")
        << "/Pack/vireo-package.ini: line 3: ";
    // The length is given because a literal alone would end at the NUL byte: 11 bytes of "version
    // = 1", the NUL, "2" and the line feed make 14. An octal escape takes at most three digits, so
    // the "2" stays a character.
    QTest::newRow("metadata with a NUL byte in a value")
        << Fault::BadMetadata << "Pack/" + MetadataName << QByteArray("version = 1\0002\n", 14)
        << "/Pack/vireo-package.ini: line 1: ";
    QTest::newRow("metadata that is not valid UTF-8")
        << Fault::BadMetadata << "Pack/" + MetadataName << QByteArray("version = 1\xff\n")
        << "/Pack/vireo-package.ini: is not valid UTF-8";
    QTest::newRow("folder to publish does not exist")
        << Fault::MissingFolder << "missing" << none << "/missing: ";
    QTest::newRow("folder to publish is a file")
        << Fault::FolderIsAFile << "Pack/a.obj" << none << "/Pack/a.obj: ";
    QTest::newRow("previous index does not exist")
        << Fault::MissingPreviousIndex << "gone.idx" << none << "/gone.idx: ";
    QTest::newRow("previous index is empty")
        << Fault::BadPreviousIndex << "previous.idx" << QByteArray() << "/previous.idx: ";
    // The header has to be the first line; a comment before it makes the file no index.
    QTest::newRow("previous index begins with a comment")
        << Fault::BadPreviousIndex << "previous.idx" << QByteArray("# new\n0%index%\n")
        << "/previous.idx: ";
    QTest::newRow("folder in the way of the index")
        << Fault::OutputBlocked << IndexName << none << '/' + IndexName + ": ";
    QTest::newRow("folder in the way of the delete index")
        << Fault::OutputBlocked << DeleteIndexName << none << '/' + DeleteIndexName + ": ";
}

// Puts one fault into a tree that has old index files, and expects publishing to fail, to name the
// offending path and to leave the top of the folder and both index files as they were.
void TestPublish::badInputLeavesTheFolderUnchanged()
{
    QFETCH(Fault, fault);
    QFETCH(QString, path);
    QFETCH(QByteArray, content);
    QFETCH(QString, offending);

    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    // Declared after the temporary folders, so it runs before their destructors: the file has to
    // be gone when QTemporaryDir removes its tree.
    const auto removeRawNamedFile = qScopeGuard([this] {
        if (!rawNamedFile.isEmpty())
            ::unlink(rawNamedFile.constData());
        rawNamedFile.clear();
    });
    const QString root = dir.path();
    makeTree(root, {"Pack/a.obj"});
    const QByteArray oldIndex = "0%old index%\n";
    const QByteArray oldDeleteIndex = "1%old delete index%\n";
    PublishOptions options;
    options.folder = root;
    setUpFault(fault, root, path, content, &options);
    // The previous index lies in a second folder, so it is not one more entry of the tree being
    // published.
    if (fault == Fault::BadPreviousIndex || fault == Fault::MissingPreviousIndex)
        options.previousIndex = elsewhere.path() + '/' + path;
    if (fault == Fault::BadPreviousIndex)
        writeFile(options.previousIndex, content);
    // When a folder blocks this name there is no old file to write or to compare; the same holds
    // for the delete index below.
    if (path != IndexName)
        writeFile(root + '/' + IndexName, oldIndex);
    if (path != DeleteIndexName)
        writeFile(root + '/' + DeleteIndexName, oldDeleteIndex);
    // Listed after the set-up, so any difference later comes from publishing, such as a temporary
    // file left behind.
    const QStringList entriesBefore = topLevelEntries(root);

    // Root reads every file, so that fault needs the rights of an ordinary user.
    const bool dropRights = fault == Fault::UnreadableFile && ::geteuid() == 0;
    // Only the effective user changes. The real one stays root, which lets seteuid(0) take the
    // rights back. That happens before the result is checked, because a failing check leaves the
    // function at once.
    if (dropRights)
        QCOMPARE(::seteuid(UnprivilegedUser), 0);
    Publisher publisher;
    const bool published = publisher.publish(options);
    if (dropRights)
        QCOMPARE(::seteuid(0), 0);
    QVERIFY(!published);

    QVERIFY2(publisher.errorString().contains(offending), qPrintable(publisher.errorString()));
    QCOMPARE(topLevelEntries(root), entriesBefore);
    if (path != IndexName)
        QCOMPARE(readFile(root + '/' + IndexName), oldIndex);
    if (path != DeleteIndexName)
        QCOMPARE(readFile(root + '/' + DeleteIndexName), oldDeleteIndex);
}

// Adds to the tree what one row describes. The checks return from this helper only, so a set-up
// that fails is recorded while the calling test goes on.
void TestPublish::setUpFault(Fault fault, const QString &root, const QString &path,
                             const QByteArray &content, PublishOptions *options)
{
    const QString target = root + '/' + path;
    switch (fault) {
    case Fault::BadName:
        makeTree(root, {path});
        break;
    case Fault::InvalidUtf8Name: {
        // Built from raw bytes: Qt itself cannot name such a file.
        rawNamedFile = QFile::encodeName(root) + "/Pack/a\xff.obj";
        FILE *file = std::fopen(rawNamedFile.constData(), "w");
        QVERIFY(file);
        std::fclose(file);
        break;
    }
    case Fault::SymlinkToFile:
        QVERIFY(QFile::link(root + "/Pack/a.obj", target));
        break;
    case Fault::SymlinkToPackage:
        QVERIFY(QFile::link(root + "/Pack", target));
        break;
    case Fault::DanglingSymlink:
        QVERIFY(QFile::link(root + "/Pack/nowhere.obj", target));
        break;
    case Fault::NamedPipe:
        // Opening a pipe to read waits for a writer, so a publisher that tried to hash it would
        // hang instead of failing.
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        break;
    case Fault::UnreadableFile: {
        makeTree(root, {path});
        QVERIFY(QFile::setPermissions(target, QFileDevice::WriteOwner));
        // Whoever publishes may write into the folders, so only the file's own rights stop it.
        const auto everyone = QFileDevice::Permissions(0x7777); // rwx for all
        QVERIFY(QFile::setPermissions(root, everyone));
        QVERIFY(QFile::setPermissions(root + "/Pack", everyone));
        break;
    }
    case Fault::OversizedFile: {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 2^31 bytes is one more than a signed 32-bit number can hold.
        QVERIFY(file.resize(qint64(1) << 31)); // sparse, so it costs no disk space
        break;
    }
    case Fault::BadMetadata:
        writeFile(target, content);
        break;
    case Fault::MissingFolder:
    // "missing" does not exist, while "Pack/a.obj" is already there from the caller; either takes
    // the place of the folder to publish.
    case Fault::FolderIsAFile:
        options->folder = target;
        break;
    case Fault::MissingPreviousIndex:
    // The caller sets these up, because the previous index lies outside `root`.
    case Fault::BadPreviousIndex:
        break;
    case Fault::OutputBlocked:
        QVERIFY(QDir(root).mkdir(path));
        break;
    }
}

// Modes are given in octal for all three groups of users. An empty path stands for the published
// folder itself, and `offending` is what follows the folder's path at the start of the error.
void TestPublish::unreadableEntriesStopPublishing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("offending");

    QTest::newRow("sub-folder no one may enter")
        << "Pack/sub" << 0000 << "/Pack/sub: cannot be listed: ";
    QTest::newRow("package folder no one may enter")
        << "Pack" << 0000 << "/Pack: cannot be listed: ";
    // Search without read: a file whose name is known could be opened, but the names cannot be
    // found out.
    QTest::newRow("folder that can be searched but not listed")
        << "Pack/sub" << 0111 << "/Pack/sub: cannot be listed: ";
    // Read without search: the name "b.obj" is seen but nothing can be learnt about the file, so
    // the error names both the folder and the entry.
    QTest::newRow("folder that can be listed but not searched")
        << "Pack/sub" << 0444 << "/Pack/sub: cannot be searched, so \"b.obj\" in it ";
    QTest::newRow("file no one may read")
        << "Pack/sub/b.obj" << 0222 << "/Pack/sub/b.obj: cannot be read: ";
    QTest::newRow("folder to publish that cannot be listed")
        << "" << 0333 << ": cannot be listed: ";
}

// Everything that cannot be read would otherwise be missing from the index, and the delete
// index would then tell every client to remove it.
void TestPublish::unreadableEntriesStopPublishing()
{
    QFETCH(QString, path);
    QFETCH(int, mode);
    QFETCH(QString, offending);

    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root, {"Pack/a.obj", "Pack/sub/b.obj", "Other/c.obj"});
    // A first publication with all rights in place gives the previous index and the two files that
    // the failing run must not touch.
    QVERIFY(publish(root));
    const QString previous = root + '/' + IndexName;
    const QByteArray index = readFile(previous);
    const QByteArray deleteIndex = readFile(root + '/' + DeleteIndexName);
    // Has to come before the next change of mode, which it would undo for a folder.
    openToEveryone(root);
    const QString target = path.isEmpty() ? root : root + '/' + path;
    QVERIFY(setMode(target, mode_t(mode)));
    // Runs also when a check fails. A folder left without rights could keep QTemporaryDir from
    // removing the tree.
    const auto restore = qScopeGuard([&] { setMode(target, 0777); });

    const bool dropRights = ::geteuid() == 0;
    if (dropRights)
        QCOMPARE(::seteuid(UnprivilegedUser), 0);
    Publisher publisher;
    const bool published = publisher.publish({root, previous, 2});
    if (dropRights)
        QCOMPARE(::seteuid(0), 0);

    QVERIFY(!published);
    // The error has to begin with the path, so that it points to the entry at fault and not to a
    // folder above it.
    QVERIFY2(publisher.errorString().startsWith(root + offending),
             qPrintable(publisher.errorString()));
    QCOMPARE(readFile(root + '/' + IndexName), index);
    QCOMPARE(readFile(root + '/' + DeleteIndexName), deleteIndex);
}

// `first` and `second` are the two clashing paths in the order the error names them, which is
// byte-wise: "P/X" before "P/x", and "e" with a combining accent (first byte 0x65) before the
// single character (0xC3). Both are empty where publishing has to succeed.
void TestPublish::namesThatOneFileSystemHoldsOnceAreRefused_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    QTest::newRow("file names in letter case")
        << QStringList{"P/Texture.png", "P/texture.png"} << "P/Texture.png" << "P/texture.png";
    QTest::newRow("file names in Unicode normalisation")
        << QStringList{QString::fromUtf8("P/Caf\xc3\xa9.obj"),
                       QString::fromUtf8("P/Cafe\xcc\x81.obj")}
        << QString::fromUtf8("P/Cafe\xcc\x81.obj") << QString::fromUtf8("P/Caf\xc3\xa9.obj");
    // The files "a" and "b" do not clash. The error names the folders, where the two paths first
    // differ.
    QTest::newRow("folder names, named where they part")
        << QStringList{"P/Sub/a", "P/sub/b"} << "P/Sub" << "P/sub";
    QTest::newRow("a file and a folder")
        << QStringList{"P/x/a", "P/X"} << "P/X" << "P/x";
    QTest::newRow("hidden file names")
        << QStringList{"P/.DS_Store", "P/.ds_store"} << "P/.DS_Store" << "P/.ds_store";
    QTest::newRow("package names")
        << QStringList{"Boeing/a", "BOEING/b"} << "BOEING" << "Boeing";
    // Names are compared within one folder only. The accented letters here differ in case and in
    // normalisation, but lie in different packages.
    QTest::newRow("the same names in different folders are fine")
        << QStringList{"P/a/x", "P/b/X", "Q/x", QString::fromUtf8("P/\xc3\xa9"),
                       QString::fromUtf8("Q/E\xcc\x81")}
        << QString() << QString();
}

void TestPublish::namesThatOneFileSystemHoldsOnceAreRefused()
{
    QFETCH(QStringList, files);
    QFETCH(QString, first);
    QFETCH(QString, second);

    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root, files);
    const QByteArray oldIndex = "0%old index%\n";
    writeFile(root + '/' + IndexName, oldIndex);
    Publisher publisher;
    const bool published = publisher.publish({root, QString(), 0});

    // An empty `first` marks the row whose names are allowed, and nothing is left to check there.
    QCOMPARE(published, first.isEmpty());
    if (published)
        return;
    QVERIFY2(publisher.errorString().startsWith(root + '/' + first + " and " + root + '/' + second
                                                + ": "),
             qPrintable(publisher.errorString()));
    QCOMPARE(readFile(root + '/' + IndexName), oldIndex);
    // There was no delete index before, and a refused publication must not create one.
    QVERIFY(!QFile::exists(root + '/' + DeleteIndexName));
}

// `twinned` says whether the file saves enough to deserve a twin. The package also gets a file of
// noise, so each row has something to index.
void TestPublish::precompressWritesTwinsThatPayOff_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("twinned");

    QTest::newRow("OBJ8 text") << "P/model.obj" << modelText(400) << true;
    // Noise comes out of gzip no smaller than it went in, so a twin would only cost space.
    QTest::newRow("random bytes, as in a compressed texture")
        << "P/texture.dds" << noise(20000) << false;
    // 10000 bytes that do not shrink, and zeros that all but vanish.
    QTest::newRow("shrinks by 12 %") << "P/mixed.bin" << noise(10000) + QByteArray(1400, '\0')
                                     << true;
    // The two mixed rows enclose the limit. With 1400 zeros about 10000 of 11400 bytes remain, 12
    // % less; with 1000 zeros about 10000 of 11000, less than a tenth once gzip's own overhead is
    // added.
    QTest::newRow("shrinks by 8 %") << "P/mixed.bin" << noise(10000) + QByteArray(1000, '\0')
                                    << false;
    // Even for no content gzip writes a header and a trailer, so the twin would be larger than the
    // file.
    QTest::newRow("empty file") << "P/empty.txt" << QByteArray() << false;
    QTest::newRow("information file") << "P/" + InfoName << modelText(50) << true;
    QTest::newRow("hidden file in a sub-folder") << "P/sub/.notes" << modelText(50) << true;
    // A file published under such a name is package content. It is listed, and gets a twin named
    // "readme.txt.gz.gz".
    QTest::newRow("package file of its own that ends in .gz")
        << "P/readme.txt.gz" << modelText(50) << true;
}

void TestPublish::precompressWritesTwinsThatPayOff()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, content);
    QFETCH(bool, twinned);

    QTemporaryDir dir;
    const QString root = dir.path();
    // Keeps "P" a package with a listed file even in the row of the information file, and being
    // noise it gets no twin of its own.
    writeFile(root + "/P/base.dds", noise(100));
    writeFile(root + '/' + path, content);
    QVERIFY(publishTwins(root));

    const QString file = root + '/' + path;
    const QString twin = file + ".gz";
    // mid(2) cuts off "P/". The file itself is taken out of the set because a path ending in ".gz"
    // is matched there although it is no twin.
    QCOMPARE(twinsBelow(root + "/P") - QSet<QString>{path.mid(2)},
             twinned ? QSet<QString>{path.mid(2) + ".gz"} : QSet<QString>());
    QSet<QString> listed{"P/base.dds"};
    // The information file gets a twin but no file line in the index.
    if (!path.endsWith(InfoName))
        listed.insert(path);
    QCOMPARE(listedIn(root + '/' + IndexName), listed);
    if (!twinned)
        return;
    QCOMPARE(gunzipped(twin), content);
    // As "gzip -n" writes it: no name (no flags) and no time.
    QCOMPARE(readFile(twin).mid(3, 5), QByteArray(5, '\0'));
    // A web server dates and tags a twin by its own time.
    QVERIFY(sameTime(CollectionFixture::modifiedOf(twin), CollectionFixture::modifiedOf(file)));
    // The web server has to be able to read a twin exactly when it can read the file.
    QCOMPARE(QFileInfo(twin).permissions(), QFileInfo(file).permissions());
}

// Eighty small files of noise give an index long enough to shrink but get no twins themselves.
// Removing half of them before the second run makes the delete index long enough as well.
void TestPublish::precompressCoversTheIndexFiles()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QStringList files;
    // Two digits with a leading zero, "part00" to "part79", so all lines have the same form.
    for (int i = 0; i < 80; ++i)
        files << QStringLiteral("P/part%1.dds").arg(i, 2, 10, QLatin1Char('0'));
    for (const QString &file : files)
        writeFile(root + '/' + file, noise(64, quint32(qHash(file))));
    QVERIFY(publishTwins(root));
    const QString previous = root + "/previous.idx";
    // The copy lies at the top of the published folder, which is what the one expected warning is
    // about.
    QVERIFY(QFile::copy(root + '/' + IndexName, previous));
    for (const QString &file : files.mid(40))
        QVERIFY(QFile::remove(root + '/' + file));

    Publisher publisher;
    QSignalSpy warnings(&publisher, &Publisher::warning);
    QVERIFY(publishTwins(publisher, root, true, previous));

    // The tool's own files, and the twins at the top, pass without a warning.
    QCOMPARE(warnings.count(), 1);
    QVERIFY2(warnings.at(0).at(0).toString().contains("previous.idx: not inside a package"),
             qPrintable(warnings.at(0).at(0).toString()));
    QVERIFY(QFileInfo::exists(root + '/' + LedgerName));
    // No package file earned a twin, so the two of the index files are all there may be.
    QCOMPARE(twinsBelow(root), (QSet<QString>{IndexName + ".gz", DeleteIndexName + ".gz"}));
    for (const QString &name : {IndexName, DeleteIndexName}) {
        const QString index = root + '/' + name;
        // The twins have to belong to the index files of this run: one left from the first run
        // would still list all eighty files.
        QCOMPARE(gunzipped(index + ".gz"), readFile(index));
        QVERIFY(sameTime(CollectionFixture::modifiedOf(index + ".gz"),
                         CollectionFixture::modifiedOf(index)));
    }
    // The forty files that were not removed.
    QCOMPARE(listedIn(root + '/' + IndexName).size(), 40);
}

// Each row changes the file or its twin after a first publication with precompression and says
// whether a twin has to exist after the second.
void TestPublish::twinsFollowTheirFiles_data()
{
    QTest::addColumn<TwinChange>("change");
    QTest::addColumn<bool>("twinned");

    QTest::newRow("file changed, same size") << TwinChange::ContentChanged << true;
    QTest::newRow("file no longer shrinks enough") << TwinChange::BecameIncompressible << false;
    QTest::newRow("file removed") << TwinChange::FileRemoved << false;
    QTest::newRow("twin overwritten") << TwinChange::TwinOverwritten << true;
    QTest::newRow("twin removed") << TwinChange::TwinRemoved << true;
}

// A twin that does not match its file would be sent to every client in the file's place.
void TestPublish::twinsFollowTheirFiles()
{
    QFETCH(TwinChange, change);
    QFETCH(bool, twinned);

    QTemporaryDir dir;
    const QString root = dir.path();
    const QString file = root + "/P/a.obj";
    const QString twin = file + ".gz";
    const QByteArray before = modelText(200);
    writeFile(file, before);
    // A second model that no row touches, to show that a change to one file leaves the other's
    // twin valid.
    writeFile(root + "/P/b.obj", modelText(200, 2));
    QVERIFY(publishTwins(root));
    QVERIFY(QFileInfo::exists(twin));
    const struct timespec published = CollectionFixture::modifiedOf(file);

    switch (change) {
    case TwinChange::ContentChanged: {
        QByteArray after = before;
        // Lower-casing the keyword keeps the size, so size alone would not reveal the change.
        after.replace("VT", "vt");
        writeFile(file, after);
        // A second later, so that no coarse clock makes the change look like none.
        QVERIFY(CollectionFixture::setModified(file, {published.tv_sec + 1, published.tv_nsec}));
        break;
    }
    case TwinChange::BecameIncompressible:
        // As many bytes as before, but of a kind that gains nothing, so the old twin has to be
        // removed and not just left out of date.
        writeFile(file, noise(before.size()));
        break;
    case TwinChange::FileRemoved:
        QVERIFY(QFile::remove(file));
        break;
    case TwinChange::TwinOverwritten:
        // The file is unchanged here, so the change can only be noticed by looking at the twin.
        writeFile(twin, "not the file");
        break;
    case TwinChange::TwinRemoved:
        QVERIFY(QFile::remove(twin));
        break;
    }
    QVERIFY(publishTwins(root));

    QCOMPARE(QFileInfo::exists(twin), twinned);
    // Comparing with the file as it is now shows that the twin was made after the change.
    if (twinned)
        QCOMPARE(gunzipped(twin), readFile(file));
    QCOMPARE(gunzipped(root + "/P/b.obj.gz"), readFile(root + "/P/b.obj"));
    const QSet<QString> listed = listedIn(root + '/' + IndexName);
    // The index follows the file and not the twin: the file is listed as long as it exists, and
    // the twin in no case.
    QCOMPARE(listed.contains("P/a.obj"), change != TwinChange::FileRemoved);
    QVERIFY(!listed.contains("P/a.obj.gz"));
}

// A collection of thousands of files is published again and again; only what has changed since
// is worth compressing. The index files are written anew on every run, and so are their twins.
void TestPublish::rerunCompressesOnlyTheIndexFiles()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + "/P/a.obj", modelText(200));
    writeFile(root + "/P/texture.dds", noise(5000));
    writeFile(root + "/P/" + InfoName, modelText(20, 2));
    writeFile(root + "/Q/sub/c.obj", modelText(200, 3));
    QVERIFY(publishTwins(root));
    const QStringList twins = {"P/a.obj.gz", "P/" + InfoName + ".gz", "Q/sub/c.obj.gz"};
    // The twin of the index is taken out before comparing. The delete index is empty in this run
    // and so has none.
    QCOMPARE(twinsBelow(root) - QSet<QString>{IndexName + ".gz"},
             QSet<QString>(twins.cbegin(), twins.cend()));
    QVector<FileStat> before;
    // The state of each twin before the second run, to show below that it was not written again,
    // not even with the same content.
    for (const QString &twin : twins)
        before << FileStat::of(root + '/' + twin);

    Publisher publisher;
    QSignalSpy compression(&publisher, &Publisher::compressionProgress);
    QSignalSpy warnings(&publisher, &Publisher::warning);
    QVERIFY(publishTwins(publisher, root));

    QVERIFY(!compression.isEmpty());
    // The second value of the last progress signal is the number of files to compress: the index
    // and the delete index, and no package file.
    QCOMPARE(compression.last().at(1).toInt(), 2);
    for (int i = 0; i < twins.size(); ++i)
        QVERIFY2(FileStat::of(root + '/' + twins.at(i)).sameSignature(before.at(i)),
                 qPrintable(twins.at(i)));
    QCOMPARE(gunzipped(root + '/' + IndexName + ".gz"), readFile(root + '/' + IndexName));
    QVERIFY(warnings.isEmpty());
}

// `precompress` is the setting of the second run, `beside` what it finds next to the file, `after`
// what it has to leave there. `warned` is set for the twins that the tool does not know as its
// own.
void TestPublish::twinsOnTheNextPublication_data()
{
    QTest::addColumn<bool>("precompress");
    QTest::addColumn<Beside>("beside");
    QTest::addColumn<TwinAfter>("after");
    QTest::addColumn<bool>("warned");

    // Without the option nothing would keep this twin up to date, and the record shows that it is
    // the tool's to remove.
    QTest::newRow("without: the tool's twin goes")
        << false << Beside::ToolsTwin << TwinAfter::None << false;
    QTest::newRow("without: the tool's twin of a removed file goes")
        << false << Beside::ToolsTwinOfARemovedFile << TwinAfter::None << false;
    // It may be the server's own: it is not the tool's to remove.
    QTest::newRow("without: a hand-made twin stays, unlisted")
        << false << Beside::HandMadeTwin << TwinAfter::HandMade << true;
    QTest::newRow("without: the tool's twin changed by hand stays, unlisted")
        << false << Beside::ToolsTwinChangedByHand << TwinAfter::HandMade << true;
    QTest::newRow("with: the tool's twin stays")
        << true << Beside::ToolsTwin << TwinAfter::OfTheFile << false;
    QTest::newRow("with: the tool's twin of a removed file goes")
        << true << Beside::ToolsTwinOfARemovedFile << TwinAfter::None << false;
    // The file gets a proper twin although the name was taken. The warning tells that something
    // was found there which the tool had not made.
    QTest::newRow("with: a hand-made twin is made anew")
        << true << Beside::HandMadeTwin << TwinAfter::OfTheFile << true;
    QTest::newRow("with: the tool's twin changed by hand is made anew")
        << true << Beside::ToolsTwinChangedByHand << TwinAfter::OfTheFile << true;
}

// After a publication with --precompress, the next one with or without it. A twin must never
// become a package file: clients would install it beside its file.
void TestPublish::twinsOnTheNextPublication()
{
    QFETCH(bool, precompress);
    QFETCH(Beside, beside);
    QFETCH(TwinAfter, after);
    QFETCH(bool, warned);

    QTemporaryDir dir;
    const QString root = dir.path();
    const QString file = root + "/P/a.obj";
    const QString twin = file + ".gz";
    const QByteArray handMade = "a twin made by hand";
    // Keeps the package in place with a listed file when "a.obj" is removed or not there yet.
    writeFile(root + "/P/keep.dds", noise(100));
    // For a hand-made twin the file is written only after the first run, so that run neither makes
    // nor records a twin for it.
    if (beside != Beside::HandMadeTwin)
        writeFile(file, modelText(200));
    QVERIFY(publishTwins(root));
    switch (beside) {
    case Beside::ToolsTwin:
        break;
    case Beside::ToolsTwinOfARemovedFile:
        QVERIFY(QFile::remove(file));
        break;
    case Beside::HandMadeTwin:
        writeFile(file, modelText(200));
        writeFile(twin, handMade);
        break;
    case Beside::ToolsTwinChangedByHand:
        // The record still names this twin, but what it says no longer fits the file on disk.
        writeFile(twin, handMade);
        break;
    }

    Publisher publisher;
    QSignalSpy warnings(&publisher, &Publisher::warning);
    QVERIFY(publishTwins(publisher, root, precompress));

    switch (after) {
    case TwinAfter::None:
        QVERIFY(!QFileInfo::exists(twin));
        break;
    case TwinAfter::HandMade:
        QCOMPARE(readFile(twin), handMade);
        break;
    case TwinAfter::OfTheFile:
        QCOMPARE(gunzipped(twin), readFile(file));
        break;
    }
    QCOMPARE(warnings.count(), warned ? 1 : 0);
    if (warned)
        QVERIFY2(warnings.at(0).at(0).toString().startsWith(twin + ": left out of the index"),
                 qPrintable(warnings.at(0).at(0).toString()));
    QVERIFY(!listedIn(root + '/' + IndexName).contains("P/a.obj.gz"));
    // The record has to go together with the twins: kept after a run without the option, it would
    // name files that are gone.
    QCOMPARE(QFileInfo::exists(root + '/' + LedgerName), precompress);
    // Without the option the twins of the index files have to be gone too; only the one beside
    // "a.obj" may be left.
    if (!precompress)
        QCOMPARE(twinsBelow(root) - QSet<QString>{"P/a.obj.gz"}, QSet<QString>());
}

// Stopping the tool while it writes a twin leaves the twin's temporary file behind.
void TestPublish::leftoversOfAnInterruptedTwinAreRemoved()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // The form is a dot, the twin's name, ".vireo-twin-" and six letters or digits, both inside a
    // package and at the top. The lookalikes miss it by one character at the end or by the ".gz".
    const QStringList leftovers = {"P/.a.obj.gz.vireo-twin-AbCdEf",
                                   '.' + IndexName + ".gz.vireo-twin-x1Y2z3"};
    // Hidden package files that only look alike.
    const QStringList lookalikes = {"P/.a.obj.gz.vireo-twin-AbCdE", "P/.a.obj.vireo-twin-AbCdEf"};
    makeTree(root, QStringList{"P/a.obj"} + leftovers + lookalikes);

    Publisher publisher;
    QSignalSpy warnings(&publisher, &Publisher::warning);
    // Run without precompression, to show that tidying up does not depend on the option.
    QVERIFY(publishTwins(publisher, root, false));

    QVERIFY(warnings.isEmpty());
    for (const QString &leftover : leftovers)
        QVERIFY2(!QFileInfo::exists(root + '/' + leftover), qPrintable(leftover));
    // The lookalikes count as ordinary hidden files of the package and have to be listed.
    QCOMPARE(listedIn(root + '/' + IndexName), (QSet<QString>{"P/a.obj"} + QSet<QString>(lookalikes.cbegin(), lookalikes.cend())));
}

// Losing the record costs compressing again, never listing a twin.
void TestPublish::damagedRecordOfTwinsIsReplaced()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QString file = root + "/P/a.obj";
    writeFile(file, modelText(200));
    QVERIFY(publishTwins(root));
    // The first line is that of a record, but the entry names a path outside the published folder.
    writeFile(root + '/' + LedgerName, "vireo-publish gzip twins 1\n12\t34\t56\t../outside\n");

    Publisher publisher;
    QSignalSpy warnings(&publisher, &Publisher::warning);
    QVERIFY(publishTwins(publisher, root));

    // The first warning is about the record. The second follows from it: without a record
    // "a.obj.gz" is no longer known as the tool's own, so it is treated like a twin made by hand,
    // left out of the index and made anew.
    QCOMPARE(warnings.count(), 2);
    QVERIFY2(warnings.at(0).at(0).toString().startsWith(root + '/' + LedgerName
                                                        + ": is not a record of gzip twins"),
             qPrintable(warnings.at(0).at(0).toString()));
    QVERIFY2(warnings.at(1).at(0).toString().startsWith(file + ".gz: left out of the index"),
             qPrintable(warnings.at(1).at(0).toString()));
    QCOMPARE(listedIn(root + '/' + IndexName), QSet<QString>{"P/a.obj"});
    QCOMPARE(gunzipped(file + ".gz"), readFile(file));
    // The spy still counts 2 after a third publication: the run before wrote a sound record, so
    // nothing is left to warn about.
    QVERIFY(publishTwins(publisher, root));
    QCOMPARE(warnings.count(), 2);
}

// Runs the built tool, whose path the build passes in as a macro, and looks for each option and
// file name that the help text has to explain.
void TestPublish::toolExplainsItself()
{
    QProcess tool;
    tool.start(QStringLiteral(VIREO_PUBLISH_EXECUTABLE), {QStringLiteral("--help")});
    QVERIFY2(tool.waitForFinished(30000), qPrintable(ToolReport::of(tool)));

    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0, qPrintable(ToolReport::of(tool)));
    // waitForFinished() has already collected the output, so it can be read after the process has
    // ended.
    const QString help = QString::fromUtf8(tool.readAllStandardOutput());
    for (const char *expected : {"FOLDER", "--previous", "--quiet", "--threads", "--version",
                                 "vireo-package.ini", "version = ", "detail = ", "vireo-info.info",
                                 "vireo-indexes.idx", "vireo-indexes-for-delete.idx",
                                 "--precompress", ".vireo-precompressed", "gzip_static"})
        QVERIFY2(help.contains(QLatin1String(expected)), expected);
}

// The error has to reach standard error even with --quiet. Exit code 1 is checked together with a
// normal exit, so a crash cannot pass for a reported failure.
void TestPublish::toolFailsWithTheOffendingPath()
{
    QTemporaryDir dir;
    makeTree(dir.path(), {"Pack/a%b.obj"});
    QProcess tool;
    tool.start(QStringLiteral(VIREO_PUBLISH_EXECUTABLE), {QStringLiteral("--quiet"), dir.path()});
    QVERIFY2(tool.waitForFinished(30000), qPrintable(ToolReport::of(tool)));

    QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 1, qPrintable(ToolReport::of(tool)));
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(errors.contains(dir.path() + "/Pack/a%b.obj: "), qPrintable(errors));
    // There was no index before, so its absence shows that the tool stopped before writing one.
    QVERIFY(!QFile::exists(dir.path() + '/' + IndexName));
    QVERIFY(tool.readAllStandardOutput().isEmpty());
}

void TestPublish::toolStopsAtAFolderItCannotRead()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root, {"Pack/a.obj", "Pack/sub/b.obj"});
    // A copy of the tool inside the open tree, where the ordinary user is sure to reach it.
    const QString tool = root + "/vireo-publish";
    // QFile::copy() takes the rights of the file along, so the copy can be executed.
    QVERIFY(QFile::copy(QStringLiteral(VIREO_PUBLISH_EXECUTABLE), tool));
    openToEveryone(root);
    // Has to follow openToEveryone(), which would give the folder its rights back.
    QVERIFY(setMode(root + "/Pack/sub", 0000));
    // Gives the rights back on every way out, so that the temporary tree can be removed.
    const auto restore = qScopeGuard([&] { setMode(root + "/Pack/sub", 0777); });

    const QStringList command = asOrdinaryUser({tool, QStringLiteral("--quiet"), root});
    QProcess run;
    // The first element is the program and the rest its arguments, whether or not setpriv was put
    // in front.
    run.start(command.first(), command.mid(1));
    QVERIFY2(run.waitForFinished(30000), qPrintable(ToolReport::of(run)));

    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 1, qPrintable(ToolReport::of(run)));
    const QString errors = QString::fromUtf8(run.readAllStandardError());
    QVERIFY2(errors.contains("vireo-publish: error: " + root + "/Pack/sub: cannot be listed"),
             qPrintable(errors));
    // Neither index file may exist: one without the contents of "sub" would look complete to a
    // client.
    QVERIFY(!QFile::exists(root + '/' + IndexName));
    QVERIFY(!QFile::exists(root + '/' + DeleteIndexName));
}

// Runs two of the changes covered by deleteIndex_data() through the tool itself. "P/keep" stays in
// both states, so the package is not removed as a whole.
void TestPublish::toolListsWhatChangesBetweenFileAndFolder_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("a file becomes a folder")
        << QStringList{"P/x", "P/keep"} << QStringList{"P/x/y", "P/keep"}
        << QByteArray("1%P/x%\n");
    QTest::newRow("a folder becomes a file")
        << QStringList{"P/x/y", "P/x/z", "P/keep"} << QStringList{"P/x", "P/keep"}
        << QByteArray("1%P/x/y%\n2%P/x/z%\n");
}

// Two publications of one folder, the second given the first one's index, as a server does it.
void TestPublish::toolListsWhatChangesBetweenFileAndFolder()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QByteArray, expected);

    QTemporaryDir dir;
    const QString root = dir.path();
    const QString index = root + '/' + IndexName;
    // Empty when the run succeeded, otherwise how it ended.
    const auto runTool = [&](const QStringList &arguments) {
        // A new process for each run; ToolReport::of() needs it alive to read how it ended, so the
        // report is built before returning.
        QProcess tool;
        tool.start(QStringLiteral(VIREO_PUBLISH_EXECUTABLE), arguments);
        const bool succeeded = tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit
                               && tool.exitCode() == 0;
        return succeeded ? QString() : ToolReport::of(tool);
    };
    makeTree(root, before);
    const QString first = runTool({QStringLiteral("--quiet"), root});
    QVERIFY2(first.isEmpty(), qPrintable(first));
    // Clears the old state first, because a file "P/x" and a folder "P/x" cannot exist side by
    // side.
    QVERIFY(QDir(root + "/P").removeRecursively());
    makeTree(root, after);
    // The previous index is the very file this run replaces, so the tool has to read it before
    // writing the new one.
    const QString second = runTool({QStringLiteral("--quiet"), QStringLiteral("--previous"), index, root});
    QVERIFY2(second.isEmpty(), qPrintable(second));

    const QByteArray deleteIndex = readFile(root + '/' + DeleteIndexName);
    QCOMPARE(deleteIndex, expected);
    const QStringList published = filePathsListedIn(readFile(index));
    // Checked together with the loop below, which would also pass if the new index listed nothing.
    QCOMPARE(published.size(), after.size());
    for (const QByteArray &line : deleteIndex.split('\n')) {
        // Takes the second field: "1%P/x/y%" gives "P/x/y". A path both removed and published
        // would make a client delete what it has just downloaded. The empty piece after the last
        // line feed gives an empty path, which no index line holds.
        const QString path = QString::fromUtf8(line).section('%', 1, 1);
        QVERIFY2(!published.contains(path), line.constData());
    }
}

// A folder the server's user may not write into keeps one twin from being written; the others
// are written all the same, and the index published.
void TestPublish::toolNamesEveryTwinItCannotWrite()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // Three packages, so that there is one on either side of the folder that cannot be written to.
    for (const QString &file : {"P/a.obj", "Q/b.obj", "R/c.obj"})
        writeFile(root + '/' + file, modelText(200));
    const QString tool = root + "/vireo-publish";
    QVERIFY(QFile::copy(QStringLiteral(VIREO_PUBLISH_EXECUTABLE), tool));
    openToEveryone(root);
    // Everyone may list and read "Q" but not create files in it. Its content can still be hashed
    // and indexed; only the twin cannot be written.
    QVERIFY(setMode(root + "/Q", 0555));
    const auto restore = qScopeGuard([&] { setMode(root + "/Q", 0777); });

    const QStringList command =
        asOrdinaryUser({tool, QStringLiteral("--quiet"), QStringLiteral("--precompress"), root});
    QProcess run;
    run.start(command.first(), command.mid(1));
    QVERIFY2(run.waitForFinished(30000), qPrintable(ToolReport::of(run)));

    // Exit code 1 although the index is there: whoever started the tool has to learn that a twin
    // is missing.
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 1,
             qPrintable(ToolReport::of(run)));
    const QString errors = QString::fromUtf8(run.readAllStandardError());
    QVERIFY2(errors.contains("vireo-publish: error: " + root + "/Q/b.obj.gz: cannot be written: "),
             qPrintable(errors));
    // The second message tells this apart from a failure that publishes nothing.
    QVERIFY2(errors.contains("vireo-publish: error: the index files are published"),
             qPrintable(errors));
    QCOMPARE(gunzipped(root + "/P/a.obj.gz"), readFile(root + "/P/a.obj"));
    QCOMPARE(gunzipped(root + "/R/c.obj.gz"), readFile(root + "/R/c.obj"));
    // "Q/b.obj" stays listed, because a client needs the file and not its twin.
    QCOMPARE(listedIn(root + '/' + IndexName), (QSet<QString>{"P/a.obj", "Q/b.obj", "R/c.obj"}));
}

// The private home is made before the application object, so no setting of the user running the
// tests can affect them.
VIREO_TEST_MAIN(TestPublish)
#include "tst_publish.moc"
