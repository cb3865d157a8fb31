/*
 * Checks how one line of an index is taken apart: raw bytes to text, text to a kind, text to
 * fields, and a field to a size. Each function of IndexLine is called on its own with rows from a
 * table, and the rows share no state, so they can be added or reordered freely.
 */
#include "indexline.h"
#include "testprofile.h"

#include <QApplication>
#include <QtTest>

// Lets the enum travel in a QVariant, which addColumn() and QFETCH need. It has to stand at file
// level, before the first use.
Q_DECLARE_METATYPE(IndexLine::Kind)

class TestIndexLine : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its table by the "_data" suffix, so the two slots can only be
    // renamed together.
    void splitKeepsTerminators_data();
    void splitKeepsTerminators();
    void kindIsTheFirstCharacter_data();
    void kindIsTheFirstCharacter();
    void decodeStopsAtNul_data();
    void decodeStopsAtNul();
    void sizeField_data();
    void sizeField();
};

// Empty fields are dropped, blanks are kept, and a line ending stays with whatever follows the
// last separator. A line closed by a separator therefore yields its ending as one more field:
// "7%Aircraft/Old%\n" gives three, the same without "\n" gives two.
void TestIndexLine::splitKeepsTerminators_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("LF on the last field") << "10%Aircraft/a.obj%1234%d41d8\n"
                                          << QStringList{"10", "Aircraft/a.obj", "1234", "d41d8\n"};
    QTest::newRow("CR LF on the last field") << "7%Aircraft/Old\r\n" << QStringList{"7", "Aircraft/Old\r\n"};
    QTest::newRow("closing separator leaves the LF alone")
        << "7%Aircraft/Old%\n" << QStringList{"7", "Aircraft/Old", "\n"};
    QTest::newRow("closing separator without terminator") << "7%Aircraft/Old%" << QStringList{"7", "Aircraft/Old"};
    QTest::newRow("only a terminator") << "\n" << QStringList{"\n"};
    // A dropped empty field moves the later ones forward: Name is at index 1 here, not 2.
    QTest::newRow("two adjacent separators") << "11%%Name\n" << QStringList{"11", "Name\n"};
    QTest::newRow("leading separator") << "%7%x" << QStringList{"7", "x"};
    QTest::newRow("nothing trimmed") << " 7 % a b %\t" << QStringList{" 7 ", " a b ", "\t"};
    QTest::newRow("only separators") << "%%%" << QStringList{};
    QTest::newRow("five-field package line")
        << "11%Boeing 737%1572864%x%1.0\n" << QStringList{"11", "Boeing 737", "1572864", "x", "1.0\n"};
    QTest::newRow("six-field package line ending in separator")
        << "11%Boeing 737%1572864%x%1.0%beta%\r\n"
        << QStringList{"11", "Boeing 737", "1572864", "x", "1.0", "beta", "\r\n"};
}

void TestIndexLine::splitKeepsTerminators()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(IndexLine::split(line), fields);
}

// Nothing after the first character counts, so "07%Aircraft/Old" is a header although it looks
// like a numbered line. A lone "\n" is data, since only a line without any character is empty.
void TestIndexLine::kindIsTheFirstCharacter_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<IndexLine::Kind>("kind");

    QTest::newRow("comment") << "# 10%a%1%x" << IndexLine::Kind::Comment;
    QTest::newRow("header") << "0 Vireo index\n" << IndexLine::Kind::Header;
    QTest::newRow("header of a single zero") << "0" << IndexLine::Kind::Header;
    QTest::newRow("empty") << "" << IndexLine::Kind::Empty;
    QTest::newRow("only a terminator is data") << "\n" << IndexLine::Kind::Data;
    QTest::newRow("package line") << "11%Name%1%x%1%2\n" << IndexLine::Kind::Data;
    QTest::newRow("number starting with zero is a header") << "07%Aircraft/Old" << IndexLine::Kind::Header;
    QTest::newRow("space before a hash is data") << " # not a comment" << IndexLine::Kind::Data;
}

void TestIndexLine::kindIsTheFirstCharacter()
{
    QFETCH(QString, line);
    QFETCH(IndexLine::Kind, kind);
    QCOMPARE(IndexLine::kindOf(line), kind);
}

void TestIndexLine::decodeStopsAtNul_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain line keeps its terminator") << QByteArray("10%a%1%x\r\n") << "10%a%1%x\r\n";
    // The length is given because the constructor would otherwise stop at the NUL itself, and
    // decode() would never see the rest.
    QTest::newRow("embedded NUL") << QByteArray("7%Old\0%junk\n", 12) << "7%Old";
    // The literal is split because "\07" would be read as a single octal escape.
    QTest::newRow("NUL first") << QByteArray("\0" "7%Old\n", 7) << "";
    // The split after \xa7 keeps the letters "ade" from being read as more hexadecimal digits.
    QTest::newRow("non-ASCII UTF-8") << QByteArray("11%Fa\xc3\xa7""ade \xe2\x82\xac\n") << QString::fromUtf8("11%Façade €\n");
}

void TestIndexLine::decodeStopsAtNul()
{
    QFETCH(QByteArray, raw);
    QFETCH(QString, text);
    QCOMPARE(IndexLine::decode(raw), text);
}

// Zero stands for each field that is no usable size, so a caller cannot tell such a field from a
// real zero.
void TestIndexLine::sizeField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<qint64>("size");
    QTest::newRow("plain") << "1572864" << qint64(1572864);
    // Three times 2^30: above the signed 32-bit maximum of 2147483647, though an unsigned 32-bit
    // number could hold it.
    QTest::newRow("beyond 32 bits") << "3221225472" << qint64(3221225472LL);
    QTest::newRow("not a number") << "12ab" << qint64(0);
    QTest::newRow("negative") << "-5" << qint64(0);
    // The largest qint64 parses without error and still gives 0, so this row tests an upper bound,
    // while the next one tests a number that does not fit at all.
    QTest::newRow("larger than any file") << "9223372036854775807" << qint64(0);
    QTest::newRow("overflowing 64 bits") << "99999999999999999999" << qint64(0);
}

void TestIndexLine::sizeField()
{
    QFETCH(QString, field);
    QFETCH(qint64, size);
    QCOMPARE(IndexLine::sizeOf(field), size);
}

VIREO_TEST_MAIN(TestIndexLine)
#include "tst_indexline.moc"
