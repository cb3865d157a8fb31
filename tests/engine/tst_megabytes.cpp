/*
 * Checks megabyteText(), which turns a byte count, as qint64 or as float, into MiB with two
 * decimals, right-aligned in ten characters, against exact strings that include the padding and
 * the rounding of single precision.
 */
#include "megabytes.h"
#include "testprofile.h"

#include <QApplication>
#include <QtTest>

class TestMegabytes : public QObject
{
    Q_OBJECT

private slots:
    void byteCountText_data();
    void byteCountText();
    void packageSizeText_data();
    void packageSizeText();
};

void TestMegabytes::byteCountText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << qint64(0) << "      0.00";
    QTest::newRow("one and a half MiB keeps six blanks") << qint64(1572864) << "      1.50";
    QTest::newRow("20 MiB") << qint64(20971520) << "     20.00";
    QTest::newRow("just over 0.005 MiB rounds up") << qint64(5243) << "      0.01";
    QTest::newRow("over 2 GiB") << (qint64(1) << 31) + 1572864 << "   2049.50";
    QTest::newRow("over 4 GiB") << (qint64(5) << 30) + 262144 << "   5120.25";
    // Floats near 2^34 are 2048 apart, so 5242 becomes 6144, or 0.0059 MiB, and shows as 0.01;
    // exactly it would be just under 0.005.
    QTest::newRow("16 GiB and 5242 bytes rounds up in single precision")
        << (qint64(1) << 34) + 5242 << "  16384.01";
    // Near 2^40 the step is 131072, so 52429 rounds away.
    QTest::newRow("1 TiB and 0.05 MiB loses the fraction in single precision")
        << (qint64(1) << 40) + 52429 << "1048576.00";
    QTest::newRow("10 TiB is wider than the field") << (qint64(10) << 40) << "10485760.00";
}

void TestMegabytes::byteCountText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(megabyteText(bytes), text);
}

void TestMegabytes::packageSizeText_data()
{
    QTest::addColumn<float>("bytes");
    QTest::addColumn<QString>("text");

    // 3e12 lies where floats are 0.25 MiB apart, so 2861022.95 becomes 2861023.00.
    QTest::newRow("one and a half MiB") << 1572864.0f << "      1.50";
    QTest::newRow("3 TB drops the fraction in single precision") << 3e12f << "2861023.00";
}

void TestMegabytes::packageSizeText()
{
    QFETCH(float, bytes);
    QFETCH(QString, text);
    QCOMPARE(megabyteText(bytes), text);
}

VIREO_TEST_MAIN(TestMegabytes)
#include "tst_megabytes.moc"
