/*
 * Loads each linked image by its resource path and compares format, size, alpha channel and
 * storage with fixed values, then checks that slightly wrong paths find nothing.
 */
#include "testprofile.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QResource>
#include <QtTest>

// The four images are linked in and registered before main; nothing here initialises them.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void imageLoads_data();
    void imageLoads();
    void misspelledPathFindsNothing_data();
    void misspelledPathFindsNothing();
};

void TestResources::imageLoads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("hasAlpha");

    QTest::newRow("window icon") << ":/vireo_logo_64.png" << QSize(64, 64) << false;
    QTest::newRow("main window logo") << ":/vireo_logo.png" << QSize(160, 160) << false;
    QTest::newRow("studio logo, with alpha") << ":/hvn_logo.png" << QSize(164, 49) << true;
    QTest::newRow("team logo") << ":/korvel-team-logo.png" << QSize(160, 61) << false;
}

void TestResources::imageLoads()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(bool, hasAlpha);

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    // Taken from the reader before decoding; the same size is compared again on the decoded image.
    QCOMPARE(reader.size(), size);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    QCOMPARE(image.hasAlphaChannel(), hasAlpha);

    const QResource resource(path);
    QVERIFY(resource.isValid());
    // PNG data is already compressed, so the resource must hold it as it is.
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
}

// Resource names are case-sensitive on every platform, even where the file system is not, so a
// near miss must fail everywhere.
void TestResources::misspelledPathFindsNothing_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("capital letter") << ":/Vireo_logo.png";
    QTest::newRow("all capitals") << ":/VIREO_LOGO_64.PNG";
    QTest::newRow("hyphen for underscore") << ":/vireo-logo.png";
    QTest::newRow("underscore for hyphen") << ":/korvel_team_logo.png";
    QTest::newRow("hyphen in studio logo") << ":/hvn-logo.png";
    // The images lie directly at the root, so their source folder is not part of the path.
    QTest::newRow("under a prefix") << ":/resources/vireo_logo.png";
}

// Checks both ways of access, as QImage reports a missing file only by being null.
void TestResources::misspelledPathFindsNothing()
{
    QFETCH(QString, path);

    QVERIFY(!QFile::exists(path));
    QVERIFY(QImage(path).isNull());
}

VIREO_TEST_MAIN(TestResources)
#include "tst_resources.moc"
