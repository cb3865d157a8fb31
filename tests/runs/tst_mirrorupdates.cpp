// An update that shares its downloads between real nginx servers on 127.0.0.1 that serve one
// published collection: whatever one of them does (stop, send damaged bytes, crawl), every file
// must arrive whole from the others.
#include "collectionfixture.h"
#include "downloadretry.h"
#include "httptestserver.h"
#include "indexflow.h"
#include "nginxserver.h"
#include "nginxsite.h"
#include "requestpolicy.h"
#include "serverpool.h"
#include "testprofile.h"
#include "updateflow.h"

#include <algorithm>

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using CollectionFixture::DeleteIndexName;
using CollectionFixture::IndexName;
using CollectionFixture::patterned;
using CollectionFixture::readFile;
using CollectionFixture::snapshot;
using CollectionFixture::writeFile;

namespace {

const int PackageCount = 4;
const int FilesPerPackage = 6;
const qint64 FileSize = 160 * 1024;

QList<CollectionFixture::Package> collection()
{
    QList<CollectionFixture::Package> packages;
    for (int package = 0; package < PackageCount; ++package) {
        CollectionFixture::Package entry;
        entry.name = QStringLiteral("Package%1").arg(package);
        for (int file = 0; file < FilesPerPackage; ++file)
            entry.files.append({QStringLiteral("models/file%1.obj").arg(file),
                                patterned(FileSize, quint32(package * 100 + file + 1))});
        packages.append(entry);
    }
    return packages;
}

// The relative path of the first file the update fetches: the first server is asked for it
// first, all servers being unmeasured then.
QString firstListedFile()
{
    return QStringLiteral("Package0/models/file0.obj");
}

struct UpdateRun
{
    UpdateFlow::Outcome outcome;
    QVector<TransferOutcome> files;
    QStringList notices;
    QStringList serverLines;
    bool ended = false;
};

qint64 bodyBytesServed(const NginxServer &server)
{
    qint64 bytes = 0;
    for (const NginxServer::Request &request : server.requests())
        if (request.path.endsWith(".obj"))
            bytes += request.bodyBytesSent;
    return bytes;
}

QSet<QString> pathsAnswered(const NginxServer &server, int status)
{
    QSet<QString> paths;
    for (const NginxServer::Request &request : server.requests())
        if (request.status == status)
            paths.insert(request.path.mid(QStringLiteral("/package/").size()));
    return paths;
}

} // namespace

class TestMirrorUpdates : public QObject
{
    Q_OBJECT

    NginxSite site;
    QStringList folders;
    std::vector<std::unique_ptr<NginxServer>> servers;
    std::unique_ptr<HttpTestServer> silent;
    QStringList extraServers;
    IndexFlow::Result index;

    QString folder(int copy) const { return site.path() + QStringLiteral("/served%1").arg(copy); }

    // A copy of the published collection for one more server; what it holds afterwards is the
    // test's to change.
    bool copyCollection(const QString &to)
    {
        const QMap<QString, QByteArray> files = snapshot(site.served());
        for (auto it = files.constBegin(); it != files.constEnd(); ++it)
            if (!writeFile(to + '/' + it.key(), it.value()))
                return false;
        return true;
    }

    NginxServer *startServer(const QString &served, const QByteArray &rate = QByteArray())
    {
        auto server = std::make_unique<NginxServer>(served);
        server->setRateLimit(rate);
        if (!server->start()) {
            qWarning("%s", qPrintable(server->errorString()));
            return nullptr;
        }
        servers.push_back(std::move(server));
        return servers.back().get();
    }

    QStringList baseUrls() const
    {
        QStringList urls;
        for (const std::unique_ptr<NginxServer> &server : servers)
            urls.append(server->baseUrl());
        return urls + extraServers;
    }

    // The index run a window would make against the first server.
    bool indexFrom(const QString &baseUrl)
    {
        IndexFlow flow;
        IndexFlow::Request request;
        request.server = baseUrl;
        request.indexFileName = IndexName;
        request.deleteIndexFileName = DeleteIndexName;
        request.indexPath = site.path() + "/copies/" + IndexName;
        request.deleteIndexPath = site.path() + "/copies/" + DeleteIndexName;
        request.targetFolder = site.target();
        QSignalSpy finished(&flow, &IndexFlow::finished);
        QSignalSpy failed(&flow, &IndexFlow::failed);
        flow.start(request);
        if (!QTest::qWaitFor([&] { return !finished.isEmpty() || !failed.isEmpty(); }, 20000) || finished.isEmpty()) {
            if (!failed.isEmpty())
                qWarning("%s", qPrintable(failed.first().first().value<IndexFlow::Failure>().lines.join('\n')));
            return false;
        }
        index = flow.takeResult();
        return true;
    }

    // `during` is called with the flow at every progress report.
    UpdateRun update(int parallel, const std::function<void(UpdateFlow &)> &during = {})
    {
        UpdateRun run;
        if (!indexFrom(servers.front()->baseUrl()))
            return run;
        UpdateFlow flow;
        UpdateFlow::Request request;
        request.targetFolder = site.target();
        request.servers = baseUrls();
        request.entries = index.check.entries;
        for (int package = 0; package < index.check.packages.size(); ++package)
            request.packages.insert(package);
        request.deleteEntries = index.deleteEntries;
        request.versionsFolder = site.path() + "/versions";
        request.parallel = parallel;
        connect(&flow, &UpdateFlow::fileFinished, &flow, [&](const TransferOutcome &file) { run.files.append(file); });
        connect(&flow, &UpdateFlow::serverNotice, &flow, [&](const QString &line) { run.notices.append(line); });
        connect(&flow, &UpdateFlow::progress, &flow, [&] {
            if (during)
                during(flow);
        });
        connect(&flow, &UpdateFlow::finished, &flow, [&](const UpdateFlow::Outcome &outcome) {
            run.outcome = outcome;
            run.serverLines = flow.serverLines();
            run.ended = true;
        });
        flow.start(request);
        QTest::qWaitFor([&] { return run.ended; }, 90000);
        return run;
    }

    // Every published file is installed with its published bytes, and nothing else is left.
    void verifyInstalled()
    {
        QCOMPARE(snapshot(site.target()), site.publishedFiles());
    }

    const TransferOutcome *outcomeOf(const UpdateRun &run, const QString &relativePath) const
    {
        for (const TransferOutcome &file : run.files)
            if (file.result == TransferOutcome::Result::Failed
                && index.check.entries.value(file.index).fields.value(1) == relativePath)
                return &file;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(site.make());
        QVERIFY(QDir().mkpath(site.path() + "/copies"));
        QVERIFY(NginxSite::publish(site.served(), collection()));
    }

    void init()
    {
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(5000));
        DownloadRetry::setBackoffUnit(std::chrono::milliseconds(20));
        QVERIFY(site.emptyTarget());
        QVERIFY(QDir(site.path() + "/versions").removeRecursively());
    }

    void cleanup()
    {
        servers.clear();
        silent.reset();
        extraServers.clear();
        for (int copy = 1; copy <= 4; ++copy)
            QVERIFY(QDir(folder(copy)).removeRecursively());
        DownloadRetry::setBackoffUnit(std::chrono::milliseconds(1000));
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(30000));
    }

    void oneServer()
    {
        QVERIFY(startServer(site.served()));
        const UpdateRun run = update(4);
        QVERIFY(run.ended);
        QCOMPARE(run.outcome.failedFiles, 0);
        QCOMPARE(run.outcome.placedFiles, PackageCount * FilesPerPackage);
        QCOMPARE(run.notices, QStringList());
        QCOMPARE(run.serverLines, QStringList());
        verifyInstalled();
    }

    // Its downloads in flight break off and it refuses the new ones; each file goes on from
    // another server.
    void serverStoppedMidway()
    {
        QVERIFY(startServer(site.served(), "400k"));
        QVERIFY(startServer(site.served(), "400k"));
        QVERIFY(startServer(site.served(), "400k"));
        NginxServer *first = servers.front().get();
        const QString firstUrl = first->baseUrl();
        bool stopped = false;
        const UpdateRun run = update(6, [&](UpdateFlow &flow) {
            const UpdateFlow::Figures figures = flow.figures();
            if (!stopped && figures.bytesDone * 3 >= figures.bytesTotal) {
                first->stop();
                stopped = true;
            }
        });
        QVERIFY(run.ended);
        QVERIFY(stopped);
        QCOMPARE(run.outcome.failedFiles, 0);
        QCOMPARE(run.outcome.placedFiles, PackageCount * FilesPerPackage);
        verifyInstalled();
        QVERIFY(!QFileInfo::exists(site.target() + "/.vireo-partial"));
        QVERIFY2(run.notices.filter(firstUrl).size() > 0, qPrintable(run.notices.join('\n')));
        QCOMPARE(run.serverLines.size(), 3);
        for (const std::unique_ptr<NginxServer> &server : servers)
            QVERIFY(!pathsAnswered(*server, 200).isEmpty());
    }

    // Same sizes, other bytes: only the checksum tells. Each damaged file the first server sent
    // is fetched from the second, with a line naming the first; when all it sends is damaged it
    // is dropped after five in a row and asked for nothing more.
    void damagedCopy_data()
    {
        QTest::addColumn<bool>("everyFile");
        QTest::newRow("some files") << false;
        QTest::newRow("every file") << true;
    }

    void damagedCopy()
    {
        QFETCH(bool, everyFile);
        QVERIFY(copyCollection(folder(1)));
        QStringList damaged;
        for (int package = 0; package < PackageCount; ++package)
            for (int file = 0; file < FilesPerPackage; ++file)
                if (everyFile || (package * FilesPerPackage + file) % 4 == 0)
                    damaged.append(QStringLiteral("Package%1/models/file%2.obj").arg(package).arg(file));
        QVERIFY(damaged.contains(firstListedFile()));
        for (const QString &path : damaged) {
            QByteArray bytes = readFile(folder(1) + '/' + path);
            bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x5a);
            QVERIFY(writeFile(folder(1) + '/' + path, bytes));
        }
        // The index comes from the first server, whose index files are the published ones.
        NginxServer *damaging = startServer(folder(1));
        QVERIFY(damaging);
        QVERIFY(startServer(site.served()));
        const UpdateRun run = update(2);
        QVERIFY(run.ended);
        QCOMPARE(run.outcome.failedFiles, 0);
        verifyInstalled();

        const QSet<QString> sentDamaged = pathsAnswered(*damaging, 200) & QSet<QString>(damaged.begin(), damaged.end());
        QVERIFY(sentDamaged.contains(firstListedFile()));
        for (const QString &path : sentDamaged)
            QVERIFY2(run.notices.filter(damaging->baseUrl()).filter(path).size() == 1,
                     qPrintable(path + '\n' + run.notices.join('\n')));
        const QStringList dropLines = run.notices.filter("in a row");
        if (everyFile) {
            QCOMPARE(dropLines.size(), 1);
            QVERIFY(dropLines.first().contains(damaging->baseUrl()));
            // Bodies on their way or waiting for their check when it was dropped still came from
            // it; without the drop it sends a dozen or more of these files.
            QVERIFY2(sentDamaged.size() >= ServerPool::DropAfterFailures && sentDamaged.size() < 10,
                     qPrintable(QString::number(sentDamaged.size())));
        } else {
            QCOMPARE(dropLines, QStringList());
        }
    }

    // A server far slower than the other keeps getting a file now and then, so that it would
    // be seen if it became fast, but no more.
    void slowedServer()
    {
        NginxServer *fast = startServer(site.served());
        QVERIFY(fast);
        NginxServer *slow = startServer(site.served(), "200k");
        QVERIFY(slow);
        const UpdateRun run = update(4);
        QVERIFY(run.ended);
        QCOMPARE(run.outcome.failedFiles, 0);
        verifyInstalled();
        const qint64 fromFast = bodyBytesServed(*fast);
        const qint64 fromSlow = bodyBytesServed(*slow);
        QVERIFY2(fromSlow > 0 && fromSlow * 3 < fromFast,
                 qPrintable(QStringLiteral("fast %1, slow %2").arg(fromFast).arg(fromSlow)));
        QCOMPARE(run.serverLines.size(), 2);
        QVERIFY(run.serverLines.at(0).endsWith(fast->baseUrl()));
        QVERIFY(run.serverLines.at(1).endsWith(slow->baseUrl()));
    }

    // A large body cut off on one server goes on from another only when that one names the same
    // validator (same ETag as the first server gave); another copy is fetched whole.
    void resumeOnAnother_data()
    {
        QTest::addColumn<bool>("sameCopy");
        QTest::newRow("the same copy: continued") << true;
        QTest::newRow("another copy: fetched whole") << false;
    }

    void resumeOnAnother()
    {
        QFETCH(bool, sameCopy);
        const QByteArray large = patterned(3 * 1024 * 1024, 77);
        const QString path = QStringLiteral("Large/textures/large.png");
        QVERIFY(NginxSite::publish(folder(3), {{QStringLiteral("Large"), {{QStringLiteral("textures/large.png"), large}}}}));
        QString second = folder(3);
        if (!sameCopy) {
            second = folder(4);
            QVERIFY(writeFile(second + '/' + IndexName, readFile(folder(3) + '/' + IndexName)));
            QVERIFY(writeFile(second + '/' + DeleteIndexName, readFile(folder(3) + '/' + DeleteIndexName)));
            QVERIFY(writeFile(second + '/' + path, large));
            // nginx's ETag is made of the modification second and the size.
            QFile copy(second + '/' + path);
            QVERIFY(copy.open(QIODevice::ReadWrite));
            QVERIFY(copy.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        NginxServer *cut = startServer(folder(3), "512k");
        NginxServer *other = startServer(second);
        QVERIFY(cut && other);
        bool stopped = false;
        const UpdateRun run = update(1, [&](UpdateFlow &flow) {
            if (!stopped && flow.figures().bytesDone >= 3 * 512 * 1024) {
                cut->stop();
                stopped = true;
            }
        });
        QVERIFY(run.ended);
        QVERIFY(stopped);
        QCOMPARE(run.outcome.failedFiles, 0);
        QCOMPARE(readFile(site.target() + '/' + path), large);
        const QList<NginxServer::Request> requests = other->requests();
        QVERIFY(!requests.isEmpty());
        const NginxServer::Request &last = requests.last();
        QVERIFY(last.path.endsWith(path));
        if (sameCopy) {
            QCOMPARE(last.status, 206);
            QVERIFY2(last.bodyBytesSent < large.size() - 1024 * 1024, qPrintable(QString::number(last.bodyBytesSent)));
        } else {
            QCOMPARE(last.status, 200);
            QCOMPARE(last.bodyBytesSent, qint64(large.size()));
        }
    }

    // A server that takes the requests for files and then sends nothing: its downloads leave it
    // for the one that sends long before the no-data timeout would end them.
    void serverFallsSilent()
    {
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(60000));
        QVERIFY(startServer(site.served()));
        QVERIFY(copyCollection(folder(1) + "/package"));
        silent = std::make_unique<HttpTestServer>();
        silent->setRoot(folder(1));
        silent->setHandler([](const HttpTestServer::Request &request) -> std::optional<HttpTestServer::Response> {
            if (request.path.endsWith(".obj"))
                return HttpTestServer::Response::stall();
            return std::nullopt;
        });
        QVERIFY(silent->start());
        extraServers.append(silent->baseUrl() + "package/");
        const UpdateRun run = update(4);
        QVERIFY(run.ended);
        QCOMPARE(run.outcome.failedFiles, 0);
        verifyInstalled();
        const QStringList left = run.notices.filter(extraServers.first()).filter("no data for 3 seconds");
        QVERIFY2(!left.isEmpty(), qPrintable(run.notices.join('\n')));
        QCOMPARE(run.notices.filter("No data arrived"), QStringList());
    }

    // A file no server has is asked of each once, and its failure names the one asked last
    // (when the log's milliseconds tell them apart).
    void missingEverywhere()
    {
        QVERIFY(copyCollection(folder(1)));
        QVERIFY(copyCollection(folder(2)));
        const QString missing = QStringLiteral("Package2/models/file3.obj");
        for (int copy = 1; copy <= 2; ++copy)
            QVERIFY(QFile::remove(folder(copy) + '/' + missing));
        NginxServer *one = startServer(folder(1));
        NginxServer *two = startServer(folder(2));
        QVERIFY(one && two);
        const UpdateRun run = update(3);
        QVERIFY(run.ended);
        const auto fetchFailed = std::count_if(run.files.cbegin(), run.files.cend(), [](const TransferOutcome &file) {
            return file.result == TransferOutcome::Result::Failed;
        });
        QCOMPARE(fetchFailed, 1);
        const TransferOutcome *failed = outcomeOf(run, missing);
        QVERIFY(failed);
        double askedLast = 0;
        QString last;
        bool tie = false;
        for (NginxServer *server : {one, two}) {
            int asked = 0;
            for (const NginxServer::Request &request : server->requests())
                if (request.path.endsWith(missing)) {
                    ++asked;
                    QCOMPARE(request.status, 404);
                    tie = request.ended == askedLast;
                    if (request.ended > askedLast) {
                        askedLast = request.ended;
                        last = server->baseUrl();
                    }
                }
            QCOMPARE(asked, 1);
        }
        QVERIFY(failed->server == one->baseUrl() || failed->server == two->baseUrl());
        if (!tie)
            QCOMPARE(failed->server, last);
    }
};

VIREO_TEST_MAIN(TestMirrorUpdates)
#include "tst_mirrorupdates.moc"
