/*
 * Checks FileChecksum::md5Hex against fixed digests and against the digest Qt computes over the
 * same bytes in one go. The input files are written to one temporary folder that lives as long as
 * the test object. An empty string is the expected answer for a path that cannot be read and for a
 * reading stopped by its callback. Several tests mix such calls with good ones on a single object,
 * to show that neither digest state nor an open descriptor is left over.
 */
#include "filechecksum.h"
#include "testprofile.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestFileChecksum : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void digestOfContent_data();
    void digestOfContent();
    void unreadablePathGivesEmpty_data();
    void unreadablePathGivesEmpty();
    void reuseAcrossCallsAndFailures();
    void filesAreClosedAfterEveryCall();
    void chunksAreReportedAndCanStopTheReading();

private:
    QString writeFile(const QString &name, const QByteArray &content);
    static QByteArray pseudoRandomBytes(int size);
    static QString md5Of(const QByteArray &content);

    QTemporaryDir dir;
};

void TestFileChecksum::initTestCase()
{
    // When this fails QtTest runs none of the other test functions, so they use dir without
    // checking it again.
    QVERIFY(dir.isValid());
}

QString TestFileChecksum::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A short write counts as a failure too. On success the file is closed when it goes out of
    // scope, so its bytes are flushed before the caller hashes the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

QByteArray TestFileChecksum::pseudoRandomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed makes every call return the same sequence: a failure can be repeated, and a
    // shorter array is a prefix of a longer one.
    quint32 state = 12345;
    for (char &byte : bytes) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

QString TestFileChecksum::md5Of(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
}

void TestFileChecksum::digestOfContent_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("digest");

    const int chunk = 1024 * 1024;
    QTest::newRow("empty file") << QByteArray() << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("abc") << QByteArray("abc") << "900150983cd24fb0d6963f7d28e17f72";
    const QByteArray oneChunk = pseudoRandomBytes(chunk);
    QTest::newRow("exactly one read buffer") << oneChunk << md5Of(oneChunk);
    // 5 * 1048576 + 123 = 5243003 bytes, so the last piece is a short one.
    const QByteArray severalChunks = pseudoRandomBytes(5 * chunk + 123);
    QTest::newRow("several read buffers and a remainder") << severalChunks << md5Of(severalChunks);
}

void TestFileChecksum::digestOfContent()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, digest);
    // The row name doubles as the file name, so it must not contain a slash.
    const QString path = writeFile(QTest::currentDataTag(), content);
    QVERIFY(!path.isEmpty());
    FileChecksum checksum;
    QCOMPARE(checksum.md5Hex(path), digest);
}

void TestFileChecksum::unreadablePathGivesEmpty_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("missing file") << dir.filePath("missing.obj");
    QTest::newRow("directory") << dir.path();
#if defined(Q_OS_LINUX)
    // Opens fine but every read from offset 0 fails.
    QTest::newRow("read error") << "/proc/self/mem";
#endif
}

void TestFileChecksum::unreadablePathGivesEmpty()
{
    QFETCH(QString, path);
    FileChecksum checksum;
    QVERIFY(checksum.md5Hex(path).isEmpty());
}

// A failed call leaves a digest half fed; the next file must not inherit any of it.
void TestFileChecksum::reuseAcrossCallsAndFailures()
{
    const QByteArray large = pseudoRandomBytes(3 * 1024 * 1024 + 7);
    const QVector<QPair<QString, QString>> cases = {
        {writeFile("large.bin", large), md5Of(large)},
        {dir.path(), QString()},
        {writeFile("abc.txt", "abc"), "900150983cd24fb0d6963f7d28e17f72"},
        {dir.filePath("missing.obj"), QString()},
        {writeFile("empty.txt", QByteArray()), "d41d8cd98f00b204e9800998ecf8427e"},
    };
    FileChecksum checksum;
    // From the second round on, the large file also follows the empty one, so every case has a
    // predecessor.
    for (int round = 0; round < 20; ++round) {
        for (const auto &fileAndDigest : cases)
            QCOMPARE(checksum.md5Hex(fileAndDigest.first), fileAndDigest.second);
    }
}

void TestFileChecksum::filesAreClosedAfterEveryCall()
{
#if defined(Q_OS_LINUX)
    const auto openDescriptors = [] {
        // The listing opens a descriptor of its own, which is in both counts and cancels out.
        // QDir::System keeps entries whose link target is no real path, such as pipes and sockets.
        return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
    };
    const QString abc = writeFile("closed.txt", "abc");
    FileChecksum checksum;
    // Counted once the file is written and the object exists, so only the calls in the loop can
    // change the number. One descriptor leaked by one of the three calls would add 10.
    const int before = openDescriptors();
    for (int i = 0; i < 10; ++i) {
        QVERIFY(!checksum.md5Hex(abc).isEmpty());
        QVERIFY(checksum.md5Hex(dir.path()).isEmpty());
        QVERIFY(checksum.md5Hex("/proc/self/mem").isEmpty());
    }
    QCOMPARE(openDescriptors(), before);
#else
    QSKIP("counts the entries of /proc/self/fd");
#endif
}

// The check counts its progress and notices a cancel from what it is told after every piece.
void TestFileChecksum::chunksAreReportedAndCanStopTheReading()
{
    const QByteArray content = pseudoRandomBytes(5 * 1024 * 1024 / 2);
    const QString path = writeFile("chunks.bin", content);
    FileChecksum checksum;
    qint64 reported = 0;
    int pieces = 0;
    QCOMPARE(checksum.md5Hex(path, [&](qint64 bytes) {
        reported += bytes;
        ++pieces;
        return true;
    }),
             md5Of(content));
    QCOMPARE(reported, qint64(content.size()));
    // The 2621440 bytes arrive as two pieces of 1048576 and one of 524288; another read buffer
    // size changes this number.
    QCOMPARE(pieces, 3);

    int piecesBeforeStop = 0;
    // The first piece gives 1 < 2 and goes on, the second gives 2 < 2 and stops. A count of 3
    // would mean the reading went on after the refusal.
    QVERIFY(checksum.md5Hex(path, [&](qint64) { return ++piecesBeforeStop < 2; }).isEmpty());
    QCOMPARE(piecesBeforeStop, 2);
    // A stopped reading leaves nothing behind for the next file.
    QCOMPARE(checksum.md5Hex(path), md5Of(content));
}

VIREO_TEST_MAIN(TestFileChecksum)
#include "tst_filechecksum.moc"
