/*
 * Checks which file names are reported as a problem on some file system, and that the right one is
 * picked out of a path. Each test is a pair: the function ending in _data fills rows, and Qt Test
 * runs its partner once for each row. The first pair wants an empty reason for names that only
 * look risky, the second wants a reason for names that are refused, and the third gives whole
 * paths and wants the first refused part. The rows share no state, so they may be added or moved
 * freely.
 */
#include "portablename.h"
#include "testprofile.h"

#include <QApplication>
#include <QtTest>

class TestPortableName : public QObject
{
    Q_OBJECT

private slots:
    void namesEveryFileSystemHolds_data();
    void namesEveryFileSystemHolds();
    void namesWindowsFatAndExfatRefuse_data();
    void namesWindowsFatAndExfatRefuse();
    void firstUnportableNameOfAPath_data();
    void firstUnportableNameOfAPath();
};

void TestPortableName::namesEveryFileSystemHolds_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("plain") << "b738.obj";
    QTest::newRow("spaces inside") << "Vireo Boeing 737";
    QTest::newRow("leading space") << " a.obj";
    QTest::newRow("hidden") << ".hidden";
    QTest::newRow("dot inside") << "a.b.c";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Flügel Ł 飛行機.png");
    QTest::newRow("punctuation Windows allows") << "a-b_c+d=e,f;g'h[i]j{k}l~m!n@o$p&q(r)s";
    QTest::newRow("device name inside a longer name") << "console.obj";
    QTest::newRow("device name at the end") << "myaux";
    QTest::newRow("port number zero") << "COM0";
    QTest::newRow("port number of two digits") << "LPT10.txt";
    QTest::newRow("dot and dot dot") << "..";
}

void TestPortableName::namesEveryFileSystemHolds()
{
    QFETCH(QString, name);
    QCOMPARE(PortableName::problem(name), QString());
}

void TestPortableName::namesWindowsFatAndExfatRefuse_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    // The character sits between two letters, so nothing else in the name can be the cause: for
    // the colon the name is q:x.obj and the reason has to start with contains ":".
    for (const char *character : {":", "*", "?", "\"", "<", ">", "|", "\\"})
        QTest::addRow("contains %s", character)
            << QStringLiteral("q%1x.obj").arg(QLatin1String(character)) << QStringLiteral("contains \"%1\"").arg(QLatin1String(character));
    QTest::newRow("tab") << "a\tb" << "contains the control character \\u0009";
    // The literal is in two parts because a hex escape takes every hex digit that follows it:
    // written as one, the b would become part of the escape.
    QTest::newRow("escape") << "a\x1b" "b" << "contains the control character \\u001b";
    for (const char *device : {"CON", "PRN", "AUX", "NUL", "COM1", "COM9", "LPT1", "LPT9"})
        QTest::addRow("device %s", device) << QString::fromLatin1(device) << "is the name of a Windows device";
    QTest::newRow("device in lower case with an extension") << "aux.obj" << "is the name of a Windows device";
    QTest::newRow("device with two extensions") << "Nul.tar.gz" << "is the name of a Windows device";
    // The escape gives the UTF-8 bytes of a superscript two, so the name has to be read with
    // fromUtf8; fromLatin1 would make two characters of them.
    QTest::newRow("port with superscript number") << QString::fromUtf8("com\u00b2.txt") << "is the name of a Windows device";
    QTest::newRow("ends in a dot") << "texture." << "ends in a dot or a space";
    QTest::newRow("ends in a space") << "Package " << "ends in a dot or a space";
}

void TestPortableName::namesWindowsFatAndExfatRefuse()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString problem = PortableName::problem(name);
    // Only the start is compared, so the problem may go on after the reason.
    QVERIFY2(problem.startsWith(reason), qPrintable(problem));
}

void TestPortableName::firstUnportableNameOfAPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");

    QTest::newRow("all portable") << "Vireo Boeing 737/textures/b738.png" << "";
    QTest::newRow("the file") << "P/q:x.obj" << "q:x.obj";
    QTest::newRow("the package folder") << "aux/a.obj" << "aux";
    QTest::newRow("a folder between") << "P/sub./a.obj" << "sub.";
    // Both a*b and c|d are refused; the one nearer the start of the path has to be returned.
    QTest::newRow("the first of two") << "P/a*b/c|d" << "a*b";
}

void TestPortableName::firstUnportableNameOfAPath()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QString reason;
    QCOMPARE(PortableName::firstUnportableName(path, &reason), name);
    // A reason comes exactly when a name does: both are empty for the portable path, and neither
    // is for P/q:x.obj.
    QCOMPARE(reason.isEmpty(), name.isEmpty());
}

VIREO_TEST_MAIN(TestPortableName)
#include "tst_portablename.moc"
