// What others may have planted where an update writes: links and second names at the partial
// folder's foreseeable names or in place of a killed run's partials, a link or a file for the
// folder itself, and links or second names for the backups of the plugin data files. No file
// outside the target may change, and every placed file must be a file of its own with the
// index's size and checksum.

#include "collectionfixture.h"
#include "downloadretry.h"
#include "packageserver.h"
#include "partialfolder.h"
#include "placingrules.h"
#include "requestpolicy.h"
#include "testprofile.h"
#include "transferrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <system_error>

using namespace CollectionFixture;

namespace {

constexpr qint64 MiB = 1024 * 1024;

bool symlink(const QString &to, const QString &at)
{
    std::error_code code;
    std::filesystem::create_symlink(QFile::encodeName(to).toStdString(), QFile::encodeName(at).toStdString(), code);
    return !code;
}

bool hardLink(const QString &to, const QString &at)
{
    std::error_code code;
    std::filesystem::create_hard_link(QFile::encodeName(to).toStdString(), QFile::encodeName(at).toStdString(),
                                      code);
    return !code;
}

// What is planted before the run.
enum class Plant {
    LinkAtPartial,         // a link at the name the partial file will have
    LinkAtNewValidator,    // a link at the name the validator is written under
    LinkForLeftover,       // a killed run's partial, its validator whole, replaced by a link
    SecondNameForLeftover, // the same, by a second name of an outside file
    LinkForValidator,      // a killed run's partial, its validator replaced by a link
    FolderIsLink,          // the partial folder itself a link to an outside folder
    FolderIsFile,          // a file holding the partial folder's name
};

} // namespace

Q_DECLARE_METATYPE(Plant)

class TestPartialLinks : public QObject
{
    Q_OBJECT

    std::unique_ptr<PackageServer> server;
    std::unique_ptr<QTemporaryDir> workspace;

    // The target is a CSL folder, the plugin's data files live in the folder above it.
    QString target() const { return workspace->path() + "/Resources/CSL"; }
    QString outside() const { return workspace->path() + "/outside"; }
    QString victim() const { return outside() + "/victim.bin"; }

    // The ETag the server gives a published file.
    QByteArray etagOf(const QString &relative) const
    {
        const QFileInfo served(server->published() + "/" + relative);
        return '"' + QByteArray::number(served.size()) + '-'
               + QByteArray::number(served.lastModified().toMSecsSinceEpoch()) + '"';
    }

    TransferOutcome runOne(const TransferItem &item)
    {
        TransferOutcome outcome;
        bool ended = false;
        TransferRun run;
        connect(&run, &TransferRun::fileFinished, &run, [&](const TransferOutcome &finished) { outcome = finished; });
        connect(&run, &TransferRun::finished, &run, [&] { ended = true; });
        TransferRun::Options options;
        options.targetFolder = target();
        options.parallel = 1;
        run.start(options, {item});
        if (!QTest::qWaitFor([&] { return ended; }, 20000))
            qWarning("the run did not end");
        return outcome;
    }

    void plant(Plant what, const TransferItem &item, const QByteArray &content)
    {
        const PartialFolder partials(target());
        const QString stem = PartialFolder::stemOf(item);
        if (what != Plant::FolderIsLink && what != Plant::FolderIsFile)
            QVERIFY(QDir().mkpath(partials.path()));
        switch (what) {
        case Plant::LinkAtPartial:
            QVERIFY(symlink(victim(), partials.partialPath(stem)));
            break;
        case Plant::LinkAtNewValidator:
            QVERIFY(symlink(victim(), partials.validatorPath(stem) + ".new"));
            break;
        case Plant::LinkForLeftover:
        case Plant::SecondNameForLeftover:
            // What the killed run had received, so that continuing it is all that is left to do.
            QVERIFY(writeFile(victim(), content.left(int(2 * MiB))));
            QVERIFY(what == Plant::LinkForLeftover ? symlink(victim(), partials.partialPath(stem))
                                                   : hardLink(victim(), partials.partialPath(stem)));
            QVERIFY(writeFile(partials.validatorPath(stem), etagOf(item.relativePath)));
            break;
        case Plant::LinkForValidator:
            QVERIFY(writeFile(partials.partialPath(stem), content.left(int(2 * MiB))));
            QVERIFY(symlink(victim(), partials.validatorPath(stem)));
            break;
        case Plant::FolderIsLink:
            QVERIFY(QDir().mkpath(target()));
            QVERIFY(symlink(outside(), partials.path()));
            break;
        case Plant::FolderIsFile:
            QVERIFY(writeFile(partials.path(), "not a folder"));
            break;
        }
    }

    void verifyPlaced(const TransferItem &item, const QByteArray &content)
    {
        const QFileInfo placed(item.targetPath);
        QVERIFY2(!placed.isSymLink(), qPrintable(placed.symLinkTarget()));
        QVERIFY(placed.isFile());
        QCOMPARE(placed.size(), content.size());
        QCOMPARE(md5Of(readFile(item.targetPath)), md5Of(content));
    }

private slots:
    void init()
    {
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(5000));
        DownloadRetry::setBackoffUnit(std::chrono::milliseconds(5));
        workspace = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(target()));
        QVERIFY(writeFile(victim(), "outside the target, not to be written\n"));
        server = std::make_unique<PackageServer>();
        QVERIFY(server->start());
        server->setRangeRequests(true);
    }

    void cleanup()
    {
        server.reset();
        DownloadRetry::setBackoffUnit(std::chrono::milliseconds(1000));
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(30000));
    }

    void plantedNamesAreNeverFollowed_data()
    {
        QTest::addColumn<Plant>("what");
        QTest::addColumn<qint64>("size");
        // Kept in memory and written in one go, or written by the writer's thread as it arrives.
        const qint64 small = 1000;
        const qint64 large = 3 * MiB;
        QTest::newRow("link at the partial's name, small body") << Plant::LinkAtPartial << small;
        QTest::newRow("link at the partial's name, large body") << Plant::LinkAtPartial << large;
        QTest::newRow("link at the validator's name") << Plant::LinkAtNewValidator << large;
        QTest::newRow("link for a killed run's partial") << Plant::LinkForLeftover << large;
        QTest::newRow("second name for a killed run's partial") << Plant::SecondNameForLeftover << large;
        QTest::newRow("link for a killed run's validator") << Plant::LinkForValidator << large;
        QTest::newRow("partial folder a link, small body") << Plant::FolderIsLink << small;
        QTest::newRow("partial folder a link, large body") << Plant::FolderIsLink << large;
        QTest::newRow("partial folder a file") << Plant::FolderIsFile << large;
    }

    void plantedNamesAreNeverFollowed()
    {
        QFETCH(Plant, what);
        QFETCH(qint64, size);
        const QByteArray content = patterned(size);
        const TransferItem item = server->publishedItem("P/sub/file.bin", content, target());
        plant(what, item, content);
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> outsideBefore = snapshot(outside());

        const TransferOutcome outcome = runOne(item);

        QVERIFY2(outcome.result == TransferOutcome::Result::Placed, qPrintable(outcome.lines.join('\n')));
        QCOMPARE(snapshot(outside()), outsideBefore);
        verifyPlaced(item, content);
        // Nor is what some other file holds handed to the server as a validator.
        const QByteArray outsideLine = outsideBefore.value("victim.bin").trimmed();
        for (const HttpTestServer::Request &request : server->requests())
            QVERIFY(request.header("If-Range") != outsideLine);
    }

    // The last step, should the partial file have been swapped after it was written.
    void onlyAFileOfTheUsersIsRenamedIntoPlace_data()
    {
        QTest::addColumn<bool>("secondName");
        QTest::newRow("link") << false;
        QTest::newRow("second name") << true;
    }

    void onlyAFileOfTheUsersIsRenamedIntoPlace()
    {
        QFETCH(bool, secondName);
        const QString partial = PartialFolder(target()).partialPath("swapped");
        QVERIFY(QDir().mkpath(QFileInfo(partial).path()));
        QVERIFY(secondName ? hardLink(victim(), partial) : symlink(victim(), partial));
        const QByteArray outsideBytes = readFile(victim());
        const QString packagePath = target() + "/P/file.bin";

        QString error;
        QVERIFY(!PlacingRules::moveIntoPlace(partial, packagePath, &error));

        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo(packagePath).isSymLink());
        QVERIFY(!QFileInfo::exists(packagePath));
        QCOMPARE(readFile(victim()), outsideBytes);
    }

    // A backup of a plugin data file is what a failed download copies back over it: a link or a
    // second name at the backup's name must not bring some other file's bytes into the plugin's.
    void plantedBackupIsNotCopiedBack_data()
    {
        QTest::addColumn<bool>("secondName");
        QTest::newRow("link") << false;
        QTest::newRow("second name") << true;
    }

    void plantedBackupIsNotCopiedBack()
    {
        QFETCH(bool, secondName);
        const QString dataFile = workspace->path() + "/Resources/mtl.dat";
        const QByteArray previous = "the plugin's previous mtl.dat\n";
        QVERIFY(writeFile(dataFile, previous));
        const QString backup = dataFile + PlacingRules::BackupSuffix;
        QVERIFY(secondName ? hardLink(victim(), backup) : symlink(victim(), backup));
        const QMap<QString, QByteArray> outsideBefore = snapshot(outside());
        TransferItem item;
        item.relativePath = "mtl.dat";
        item.url = QUrl(server->baseUrl() + "package/mtl.dat"); // not published: 404
        item.targetPath = dataFile;
        item.pluginDataFile = true;

        const TransferOutcome outcome = runOne(item);

        QCOMPARE(outcome.result, TransferOutcome::Result::Failed);
        QCOMPARE(snapshot(outside()), outsideBefore);
        QVERIFY(!QFileInfo(dataFile).isSymLink());
        QCOMPARE(readFile(dataFile), previous);
    }
};

VIREO_TEST_MAIN(TestPartialLinks)
#include "tst_partiallinks.moc"
