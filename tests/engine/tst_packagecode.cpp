/*
 * Runs PackageCode::fromFileResults over all eight combinations of its three flags; the data
 * function supplies the rows, and Qt Test calls the test function once for each, comparing the
 * result with the row's code.
 */
#include "packagecode.h"
#include "testprofile.h"

#include <QApplication>
#include <QtTest>

class TestPackageCode : public QObject
{
    Q_OBJECT

private slots:
    void codeFromFileResults_data();
    void codeFromFileResults();
};

void TestPackageCode::codeFromFileResults_data()
{
    QTest::addColumn<bool>("someUpToDate");
    QTest::addColumn<bool>("someOutOfDate");
    QTest::addColumn<bool>("someMissing");
    QTest::addColumn<int>("code");

    // With no flag set the result is -999, distinct from both up to date (0) and missing (-1).
    QTest::newRow("no files") << false << false << false << -999;
    QTest::newRow("all up to date") << true << false << false << 0;
    QTest::newRow("all out of date") << false << true << false << 1;
    QTest::newRow("all missing") << false << false << true << -1;
    QTest::newRow("up to date and out of date") << true << true << false << 1;
    // The code -1 needs missing alone: one up-to-date file beside a missing one already gives 1.
    QTest::newRow("up to date and missing") << true << false << true << 1;
    QTest::newRow("out of date and missing") << false << true << true << 1;
    QTest::newRow("all three") << true << true << true << 1;
}

void TestPackageCode::codeFromFileResults()
{
    QFETCH(bool, someUpToDate);
    QFETCH(bool, someOutOfDate);
    QFETCH(bool, someMissing);
    QFETCH(int, code);
    QCOMPARE(PackageCode::fromFileResults(someUpToDate, someOutOfDate, someMissing), code);
}

VIREO_TEST_MAIN(TestPackageCode)
#include "tst_packagecode.moc"
