#include "packagetally.h"
#include "testprofile.h"

#include <QHash>
#include <QtTest>

namespace {

TransferItem fileOf(int package, qint64 listedSize)
{
    TransferItem item;
    item.package = package;
    item.listedSize = listedSize;
    item.pluginDataFile = package < 0;
    return item;
}

TransferOutcome ended(int index, TransferOutcome::Result result)
{
    TransferOutcome outcome;
    outcome.index = index;
    outcome.result = result;
    return outcome;
}

QString describe(const QVector<PackageProgress> &packages)
{
    QStringList parts;
    for (const PackageProgress &package : packages)
        parts << QStringLiteral("%1:%2:%3/%4").arg(package.package).arg(int(package.state)).arg(package.bytesDone).arg(package.bytesTotal);
    return parts.join(' ');
}

} // namespace

// The tally a window shows its rows from: it must hand on only what moved, and end each package
// in the state its files ended in.
class PackageTallyTest : public QObject
{
    Q_OBJECT

    using State = PackageProgress::State;

    // Package 7: two files of 100 bytes; package 3: one of 50; the plugin data file: none.
    QVector<TransferItem> items{fileOf(-1, -1), fileOf(7, 100), fileOf(3, 50), fileOf(7, 100)};
    QHash<int, qint64> bytesDone;

    QVector<PackageProgress> changes(PackageTally &tally)
    {
        return tally.takeChanges([this](int index) { return bytesDone.value(index); });
    }

private slots:
    void init()
    {
        bytesDone.clear();
    }

    void everyPackageWaitsAtTheStart()
    {
        PackageTally tally;
        tally.reset(items);
        QCOMPARE(tally.packages(), QVector<int>({7, 3}));
        const QVector<PackageProgress> all = tally.all();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.at(0).state, State::Waiting);
        QCOMPARE(all.at(0).bytesTotal, qint64(200));
        QCOMPARE(all.at(1).bytesTotal, qint64(50));
        QVERIFY(changes(tally).isEmpty());
    }

    void onlyPackagesThatMovedAreHandedOn()
    {
        PackageTally tally;
        tally.reset(items);
        tally.fileStarted(0); // the plugin data file belongs to no package
        tally.fileStarted(1);
        bytesDone[1] = 30;
        QVector<PackageProgress> moved = changes(tally);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.at(0).package, 7);
        QCOMPARE(moved.at(0).state, State::Updating);
        QCOMPARE(moved.at(0).bytesDone, qint64(30));
        QCOMPARE(moved.at(0).percent(), 15);

        tally.fileFinished(ended(1, TransferOutcome::Result::Placed));
        moved = changes(tally);
        QCOMPARE(describe(moved), QStringLiteral("7:1:100/200"));
        // Nothing in flight, nothing ended: nothing to show.
        QVERIFY(changes(tally).isEmpty());

        tally.fileStarted(3);
        bytesDone[3] = 500; // more than listed: a body that grew on the server
        QCOMPARE(describe(changes(tally)), QStringLiteral("7:1:200/200"));
        tally.fileFinished(ended(3, TransferOutcome::Result::Placed));
        QCOMPARE(describe(changes(tally)), QStringLiteral("7:2:200/200"));
        QVERIFY(tally.allPlaced(7));
        QCOMPARE(tally.placedFiles(7), 2);
    }

    void packageEndsAsItsFilesEnded_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("state");
        QTest::newRow("placed") << true << int(TransferOutcome::Result::Placed) << int(State::UpToDate);
        QTest::newRow("failed") << true << int(TransferOutcome::Result::Failed) << int(State::Failed);
        QTest::newRow("refused before its start") << false << int(TransferOutcome::Result::Failed) << int(State::Failed);
        QTest::newRow("cancelled") << true << int(TransferOutcome::Result::Cancelled) << int(State::Updating);
    }

    void packageEndsAsItsFilesEnded()
    {
        QFETCH(bool, started);
        QFETCH(int, result);
        QFETCH(int, state);
        PackageTally tally;
        tally.reset(items);
        if (started)
            tally.fileStarted(2);
        tally.fileFinished(ended(2, TransferOutcome::Result(result)));
        const QVector<PackageProgress> moved = changes(tally);
        QCOMPARE(moved.size(), 1);
        QCOMPARE(moved.at(0).package, 3);
        QCOMPARE(int(moved.at(0).state), state);
        // Done bytes count a file that ended, as the whole-run figures do.
        QCOMPARE(moved.at(0).bytesDone, qint64(50));
        QCOMPARE(tally.allPlaced(3), state == int(State::UpToDate));
    }

    void removedFilesCountForTheirPackageOnly()
    {
        PackageTally tally;
        tally.reset(items);
        TransferOutcome outcome = ended(2, TransferOutcome::Result::Placed);
        outcome.removedFiles = 1; // cleared out of the new file's way
        tally.fileFinished(outcome);
        tally.countRemoved(3, 2);
        tally.countRemoved(99, 5); // a package outside the run
        tally.countRemoved(-1, 4); // a path in no package's folder
        QCOMPARE(tally.removedFiles(3), 3);
        QCOMPARE(tally.removedFiles(7), 0);
    }
};

VIREO_TEST_MAIN(PackageTallyTest)
#include "tst_packagetally.moc"
