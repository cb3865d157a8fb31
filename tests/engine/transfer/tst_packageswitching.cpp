// Packages switch whole in a transfer run: of two packages, the one whose files all arrive is
// placed with its delete-index paths, the other keeps its old version while its arrived files
// wait staged; the next run fetches only what is missing, and fetches again a staged file that
// no longer is what the index lists.

#include "collectionfixture.h"
#include "downloadretry.h"
#include "packageserver.h"
#include "partialfolder.h"
#include "requestpolicy.h"
#include "testprofile.h"
#include "transferrun.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace CollectionFixture;
using Response = HttpTestServer::Response;
using Result = TransferOutcome::Result;

// The order of items is relied on by position: 0 and 1 belong to A, 2 is B/b1.obj and 3 is
// B/b2.obj, so items.at(2) is the file that gets staged and items.mid(2) is the whole of B.
class TestPackageSwitching : public QObject
{
    Q_OBJECT

    std::unique_ptr<PackageServer> server;
    // Replaced in init(), which deletes the previous folder with all it holds, so no staged file
    // reaches the next test. target() reads through this pointer and must not be called before it
    // is set.
    std::unique_ptr<QTemporaryDir> workspace;
    QVector<TransferItem> items;

    QString target() const { return workspace->path() + "/target"; }

    TransferItem item(const QString &relative, const QByteArray &content, int package)
    {
        // Needs both server and workspace, so init() creates those before it builds any item.
        TransferItem file = server->publishedItem(relative, content, target());
        file.package = package;
        return file;
    }

    // Built from the member items, not from the list a run is given: a run of B alone still names
    // the stems of all four files in keep.
    TransferRun::Options options() const
    {
        TransferRun::Options options;
        options.targetFolder = target();
        options.parallel = 2;
        // The plan holds both gone.obj paths together. deletePaths below divides the same two by
        // package number, so that A's can go while B's stays.
        options.cleanup = CleanupPlan(target(), {"A/gone.obj", "B/gone.obj"}, {"A/a1.obj", "A/tex/a2.png", "B/b1.obj", "B/b2.obj"},
                                      NameCase::Sensitive);
        options.packages.names = {{0, "A"}, {1, "B"}};
        options.packages.deletePaths = {{0, {"A/gone.obj"}}, {1, {"B/gone.obj"}}};
        for (const TransferItem &file : items)
            options.packages.keep.insert(PartialFolder::stemOf(file));
        return options;
    }

    QVector<Result> run(const QVector<TransferItem> &list)
    {
        // A file that is never reported keeps Cancelled and so differs from what the tests expect.
        QVector<Result> results(list.size(), Result::Cancelled);
        TransferRun transfers;
        bool ended = false;
        // Two downloads run at once and may end in either order, so each result is stored by its
        // index in the given list: in a run of items.mid(2), index 0 is B/b1.obj. Connecting
        // before start() means no early signal is missed.
        connect(&transfers, &TransferRun::fileFinished, &transfers,
                [&](const TransferOutcome &outcome) { results[outcome.index] = outcome.result; });
        connect(&transfers, &TransferRun::finished, &transfers, [&ended] { ended = true; });
        transfers.start(options(), list);
        // After 20 seconds without an end, the empty list cannot equal the two or four results a
        // caller expects, so a hanging run fails the comparison.
        if (!QTest::qWaitFor([&ended] { return ended; }, 20000))
            return {};
        return results;
    }

    QStringList requestedFiles() const
    {
        QStringList paths = server->requestedPaths();
        for (QString &path : paths)
            path = path.mid(QStringLiteral("/package/").size());
        // Parallel requests reach the server in no fixed order; sorting makes the list comparable.
        paths.sort();
        return paths;
    }

    // B's first run: b2.obj is not found, b1.obj arrives and waits.
    void runWithBFailing()
    {
        server->setResponse("/package/B/b2.obj", Response::status(404, "Not Found"));
        QCOMPARE(run(items), QVector<Result>({Result::Placed, Result::Placed, Result::Kept, Result::Failed}));
        // From here b2.obj is no longer answered with 404, and requestedFiles() will show the
        // requests of the next run alone.
        server->clearResponses();
        server->clearRequests();
    }

private slots:
    void init()
    {
        // Both settings are static and outlast the test, so cleanup() sets them again. The 5 ms
        // unit keeps retries of a failing file short.
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(5000));
        DownloadRetry::setBackoffUnit(std::chrono::milliseconds(5));
        workspace = std::make_unique<QTemporaryDir>();
        QDir().mkpath(target());
        server = std::make_unique<PackageServer>();
        QVERIFY(server->start());
        // There is no old b2.obj, so its absence after a failed run shows that nothing of B was
        // placed.
        writeFile(target() + "/A/gone.obj", "old of A");
        writeFile(target() + "/B/gone.obj", "old of B");
        writeFile(target() + "/B/b1.obj", "old b1");
        items = {item("A/a1.obj", "new a1", 0), item("A/tex/a2.png", "new a2", 0), item("B/b1.obj", "new b1", 1),
                 item("B/b2.obj", "new b2", 1)};
    }

    void cleanup()
    {
        server.reset();
        DownloadRetry::setBackoffUnit(std::chrono::milliseconds(1000));
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(30000));
    }

    void onlyTheWholePackageSwitches()
    {
        runWithBFailing();
        QCOMPARE(readFile(target() + "/A/a1.obj"), QByteArray("new a1"));
        QCOMPARE(readFile(target() + "/A/tex/a2.png"), QByteArray("new a2"));
        QVERIFY(!QFileInfo::exists(target() + "/A/gone.obj"));
        QCOMPARE(readFile(target() + "/B/b1.obj"), QByteArray("old b1"));
        QVERIFY(!QFileInfo::exists(target() + "/B/b2.obj"));
        QCOMPARE(readFile(target() + "/B/gone.obj"), QByteArray("old of B"));
        // What arrived of B waits for the next run, and nothing else stays.
        const PartialFolder partials(target());
        // Comparing the whole listing, hidden files included, also proves that neither A's files
        // nor the failed b2.obj left anything behind.
        QCOMPARE(QDir(partials.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(partials.partialPath(PartialFolder::stemOf(items.at(2)))).fileName()});
        QCOMPARE(readFile(partials.partialPath(PartialFolder::stemOf(items.at(2)))), QByteArray("new b1"));
    }

    void nextRunFetchesOnlyWhatIsMissing_data()
    {
        QTest::addColumn<QByteArray>("stagedNow");
        QTest::addColumn<QStringList>("fetched");
        QTest::newRow("staged file as it arrived") << QByteArray("new b1") << QStringList{"B/b2.obj"};
        // "NEW b1" has the same six bytes in length as "new b1", so the size alone cannot reveal
        // the change; the content has to be checked.
        QTest::newRow("staged file changed since") << QByteArray("NEW b1") << QStringList{"B/b1.obj", "B/b2.obj"};
        QTest::newRow("staged file cut short") << QByteArray("new") << QStringList{"B/b1.obj", "B/b2.obj"};
    }

    void nextRunFetchesOnlyWhatIsMissing()
    {
        QFETCH(QByteArray, stagedNow);
        QFETCH(QStringList, fetched);
        runWithBFailing();
        // Stands in for what may happen to the folder between two runs. The first row writes back
        // the same bytes, so its staged file still matches.
        QVERIFY(writeFile(PartialFolder(target()).partialPath(PartialFolder::stemOf(items.at(2))), stagedNow));

        QCOMPARE(run(items.mid(2)), QVector<Result>({Result::Placed, Result::Placed}));
        QCOMPARE(requestedFiles(), fetched);
        QCOMPARE(readFile(target() + "/B/b1.obj"), QByteArray("new b1"));
        QCOMPARE(readFile(target() + "/B/b2.obj"), QByteArray("new b2"));
        QVERIFY(!QFileInfo::exists(target() + "/B/gone.obj"));
        // With nothing left waiting, the partial folder itself has to be gone, not just its files.
        QVERIFY(!QFileInfo::exists(PartialFolder(target()).path()));
    }
};

VIREO_TEST_MAIN(TestPackageSwitching)
#include "tst_packageswitching.moc"
