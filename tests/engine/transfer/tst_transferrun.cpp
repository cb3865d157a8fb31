// The transfer engine on its own, against the in-process server: how many downloads run at once
// and in what order they start, how many connections they take, which failures are tried again
// and after how long, bodies larger than they may be, compressed bodies, resuming, cancelling
// and the rate limit.

#include "collectionfixture.h"
#include "downloadjob.h"
#include "downloadretry.h"
#include "gzip.h"
#include "packageserver.h"
#include "partialfolder.h"
#include "requestpolicy.h"
#include "testprofile.h"
#include "transferprogress.h"
#include "transferrun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <curl/curl.h>

using namespace CollectionFixture;
using Response = HttpTestServer::Response;

namespace {

// Being a qint64, it makes products such as 64 * MiB 64-bit; where a QByteArray size is needed,
// the callers cast back to int.
constexpr qint64 MiB = 1024 * 1024;
// A sanitizer makes every step several times slower; the bounds of the timed cases scale.
#if defined(__SANITIZE_ADDRESS__)
constexpr int Slowdown = 5;
#else
constexpr int Slowdown = 1;
#endif

// What the signals of one run left behind, filled in by the lambdas of follow(). An index for
// which no fileFinished came keeps a default-constructed outcome, so a test looks at ended before
// it trusts the rest.
struct RunResult
{
    // Item indexes in the order in which fileStarted came, so both the order and the number of
    // starts can be checked.
    QVector<int> started;
    QVector<TransferOutcome> outcomes; // by index
    // Stays false when the wait for the run timed out.
    bool ended = false;
    bool cancelled = false;
};

// What a request's Accept-Encoding says of the bytes it wants: only the stored ones, or also
// compressed ones.
// A libcurl built without zlib, as the Windows one is, neither asks for gzip nor decodes it.
bool curlDecodesGzip()
{
    return curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_LIBZ;
}

// Compares the whole trimmed value: an empty one and exactly "identity" mean stored bytes only,
// while "gzip" or "deflate, gzip" gives true.
bool acceptsCompressed(const HttpTestServer::Request &request)
{
    const QByteArray accepted = request.header("Accept-Encoding").trimmed();
    return !accepted.isEmpty() && accepted != "identity";
}

// Turns a word of the retries table into a server answer for a file whose real content is
// "content", 7 bytes. Words other than the three named ones are read as an HTTP status, so a new
// word needs its own branch: toInt() would make it status 0.
Response answerFor(const QString &code)
{
    if (code == "cut")
        return Response::cutOff(3);
    // Same length as "content" with one letter changed, so the size check passes and only the
    // checksum can tell.
    if (code == "flip")
        return Response::body("conteNt");
    // 16 bytes where 7 are listed, so the size limit is what stops it.
    if (code == "long")
        return Response::body("content and more");
    const int status = code.toInt();
    return Response::status(status, status == 404 ? "Not Found" : "Failing");
}

} // namespace

// Qt Test calls init() before and cleanup() after each data row, so each row has its own server,
// an empty target folder and request counts that start at zero. Most cases publish items, script
// the server's answers, run to the end through runAll() and then compare outcomes, requests and
// files on disk. Cases that must act while a run is under way connect it with follow() themselves.
class TestTransferRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<PackageServer> server;
    // The folder is deleted with this object, so it lasts until the next init() replaces it and
    // outlives the server that cleanup() takes down.
    std::unique_ptr<QTemporaryDir> workspace;

    QString target() const { return workspace->path() + "/target"; }

    // The defaults give one download at a time and a rate of 0, which means no limit;
    // rateLimitChangedDuringARun() lifts a limit with the same value.
    static TransferRun::Options options(const QString &folder, int parallel = 1, qint64 rate = 0)
    {
        TransferRun::Options options;
        options.targetFolder = folder;
        options.parallel = parallel;
        options.bytesPerSecond = rate;
        return options;
    }

    // Has to be called before start(), or early signals are missed. The lambdas hold the result by
    // reference and use the run as context, so they are disconnected when the run is destroyed;
    // the result must outlive the run, which is why callers declare it first.
    static void follow(TransferRun &run, RunResult &result, int count)
    {
        // The lambda for fileFinished writes by index, so there must be one slot per item before
        // the first outcome arrives.
        result.outcomes.resize(count);
        connect(&run, &TransferRun::fileStarted, &run, [&result](int index) { result.started.append(index); });
        connect(&run, &TransferRun::fileFinished, &run,
                [&result](const TransferOutcome &outcome) { result.outcomes[outcome.index] = outcome; });
        connect(&run, &TransferRun::finished, &run, [&result](bool cancelled) {
            result.ended = true;
            result.cancelled = cancelled;
        });
    }

    // Runs the items to the end and returns what was signalled. On a timeout it returns all the
    // same, with ended still false, and the run is destroyed on the way out; callers therefore
    // check ended.
    RunResult runAll(const QVector<TransferItem> &items, const TransferRun::Options &options, int timeoutMs = 20000)
    {
        RunResult result;
        TransferRun run;
        follow(run, result, items.size());
        run.start(options, items);
        // Waiting this way keeps the event loop turning, without which queued signals and timers
        // would not be delivered.
        QTest::qWaitFor([&] { return result.ended; }, timeoutMs);
        return result;
    }

    QStringList requestedFiles() const
    {
        QStringList paths = server->requestedPaths();
        for (QString &path : paths)
            path = path.mid(QStringLiteral("/package/").size());
        return paths;
    }

private slots:
    // The timeout and the backoff unit are static settings shared by the whole process, so they
    // are set before any run exists. With a unit of 5 ms the retry cases take milliseconds where
    // the normal unit of 1000 ms would take seconds.
    void init()
    {
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(5000));
        DownloadRetry::setBackoffUnit(std::chrono::milliseconds(5));
        workspace = std::make_unique<QTemporaryDir>();
        QDir().mkpath(target());
        server = std::make_unique<PackageServer>();
        QVERIFY(server->start());
    }

    // Also runs after a failed check, since QVERIFY and QCOMPARE only return from the test
    // function. That makes it the place to undo the static settings, including the backoff unit
    // that retryAfter() changes for itself.
    void cleanup()
    {
        server.reset();
        DownloadRetry::setBackoffUnit(std::chrono::milliseconds(1000));
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(30000));
    }

    void startsInOrderWithUpToNInFlight_data()
    {
        QTest::addColumn<int>("parallel");
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
        QTest::newRow("eight, over four lanes") << 8;
    }

    // Holds back each answer by a fixed delay and works out from the arrival times how many
    // requests overlapped. The largest overlap must equal the number allowed: fewer would mean
    // idle capacity, more a broken limit.
    void startsInOrderWithUpToNInFlight()
    {
        QFETCH(int, parallel);
        const int files = 10;
        // Long enough that a busy machine starting the requests of one round cannot spread them
        // over more than the answer delay.
        const int delayMs = 300 * Slowdown;
        QVector<TransferItem> items;
        // Each file holds its own index as text, so the handler can rebuild the right body from
        // the path alone and the checksum still matches.
        for (int i = 0; i < files; ++i)
            items.append(server->publishedItem(QStringLiteral("P/f%1").arg(i), QByteArray::number(i), target()));
        QElapsedTimer clock;
        clock.start();
        QVector<qint64> arrivals;
        server->setHandler([&](const HttpTestServer::Request &request) -> std::optional<Response> {
            arrivals.append(clock.elapsed());
            // "/package/P/f" is 12 characters long, so mid(12) of "/package/P/f7" leaves "7".
            Response response = Response::body(QByteArray::number(request.path.mid(12).toInt()));
            response.delayMs = delayMs;
            return response;
        });

        const RunResult result = runAll(items, options(target(), parallel));

        QVERIFY(result.ended);
        // Becomes 0, 1, ... 9: the files must start in the order of the list, whatever the number
        // of downloads at once.
        QVector<int> expectedOrder(files);
        std::iota(expectedOrder.begin(), expectedOrder.end(), 0);
        QCOMPARE(result.started, expectedOrder);
        for (const TransferOutcome &outcome : result.outcomes)
            QCOMPARE(outcome.result, TransferOutcome::Result::Placed);
        // Requests under way at the arrival of each one: those that arrived less than the answer
        // delay before it.
        int most = 0;
        // Counts, for each arrival, the earlier requests whose answer was still being held back.
        // With a delay of 300 ms, arrivals at 0 and 300 do not overlap, as 0 + 300 - 20 is not
        // above 300, while arrivals at 0, 1 and 2 give three under way. The 20 ms keep a request
        // that follows an answer closely from being counted along with it.
        for (int i = 0; i < arrivals.size(); ++i) {
            int underWay = 1;
            for (int j = 0; j < i; ++j)
                underWay += arrivals.at(j) + delayMs - 20 > arrivals.at(i);
            most = qMax(most, underWay);
        }
        QCOMPARE(most, qMin(parallel, files));
        QCOMPARE(readFile(target() + "/P/f7"), QByteArray("7"));
        // The folder for partial files must be gone once everything has been placed.
        QVERIFY(!QFileInfo::exists(target() + "/" + PartialFolder::Name));
    }

    void connectionsStayWithinDownloadsAtOnce_data()
    {
        QTest::addColumn<int>("parallel");
        QTest::newRow("one") << 1;
        QTest::newRow("three: lanes of two and one") << 3;
        QTest::newRow("six, over three lanes") << 6;
    }

    // Many small files over few connections. The server's peak must reach the number of downloads
    // at once and not pass it, and the total accepted may not exceed it either, which holds only
    // if connections are reused across the 60 files.
    void connectionsStayWithinDownloadsAtOnce()
    {
        QFETCH(int, parallel);
        const int files = 60;
        QVector<TransferItem> items;
        // Sizes run from 2000 to 2059 bytes, so a body stored under the wrong name would not fit
        // its listed size.
        for (int i = 0; i < files; ++i)
            items.append(server->publishedItem(QStringLiteral("P/f%1.txt").arg(i), patterned(2000 + i), target()));
        // Answers that take a moment, so that the run wants every connection it may have at once.
        server->setHandler([](const HttpTestServer::Request &) {
            Response file;
            file.delayMs = 20;
            return std::optional<Response>(file);
        });

        const RunResult result = runAll(items, options(target(), parallel));

        QVERIFY(result.ended);
        for (const TransferOutcome &outcome : result.outcomes)
            QCOMPARE(outcome.result, TransferOutcome::Result::Placed);
        QCOMPARE(readFile(target() + "/P/f59.txt"), patterned(2059));
        // Equality on purpose: a lower peak would mean that some of the allowed downloads had to
        // wait for a connection.
        QCOMPARE(server->mostConnectionsAtOnce(), parallel);
        // Kept from one file to the next, not opened for each.
        QVERIFY2(server->connectionsAccepted() <= parallel, qPrintable(QString::number(server->connectionsAccepted())));
    }

    // The answers are used up one per request, after which the published file is served. The
    // request count includes the first try, so three failures followed by success make 4.
    void retries_data()
    {
        QTest::addColumn<QStringList>("answers"); // before the file itself
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<QString>("line");
        QTest::newRow("503 once") << QStringList{"503"} << 2 << true << QString();
        QTest::newRow("500, 502, 504: three retries") << QStringList{"500", "502", "504"} << 4 << true << QString();
        // The fourth failure ends it: three retries are the most, and the line reported is that of
        // the last answer, not of the first.
        QTest::newRow("408, 429, 503, 503: given up") << QStringList{"408", "429", "503", "503"} << 4 << false
                                                      << "Error : 503 - Failing.";
        QTest::newRow("cut body") << QStringList{"cut"} << 2 << true << QString();
        QTest::newRow("404 is final") << QStringList{"404"} << 1 << false << "Error : 404 - Not Found.";
        QTest::newRow("403 is final") << QStringList{"403"} << 1 << false << "Error : 403 - Failing.";
        QTest::newRow("checksum mismatch once") << QStringList{"flip"} << 2 << true << QString();
        // A body with wrong content gets one second try, not three as a failing status does.
        QTest::newRow("checksum mismatch twice") << QStringList{"flip", "flip"} << 2 << false
                                                 << "does not match its checksum in the index";
        QTest::newRow("too long twice") << QStringList{"long", "long"} << 2 << false << "is larger than the 7 bytes";
    }

    // Puts an older file at the target first, so that a failed download can be seen to leave it
    // alone and a good one to replace it.
    void retries()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, requests);
        QFETCH(bool, placed);
        QFETCH(QString, line);
        const TransferItem item = server->publishedItem("P/file.txt", "content", target());
        writeFile(item.targetPath, "previous");
        for (const QString &answer : answers)
            server->setResponseOnce("/package/P/file.txt", answerFor(answer));

        const RunResult result = runAll({item}, options(target()));

        QVERIFY(result.ended);
        QCOMPARE(server->requestedPaths().size(), requests);
        const TransferOutcome &outcome = result.outcomes.at(0);
        QCOMPARE(outcome.result == TransferOutcome::Result::Placed, placed);
        QCOMPARE(readFile(item.targetPath), placed ? QByteArray("content") : QByteArray("previous"));
        // Successful rows have an empty line text, and filtering by an empty string would match
        // each line, so the text is checked only for failures.
        if (!placed) {
            QCOMPARE(outcome.lines.filter(line).size(), 1);
            QVERIFY(!outcome.reason.isEmpty());
        }
    }

    // Gaps are counted in backoff units, which retryAfter() sets to 100 ms. The first row thus
    // allows from 95 ms, after the 5 % for coarse timers, to just under 800 ms, and the 8 of the
    // second row asks for at least 760 ms. A value of 3600 must give the same range as no header
    // at all.
    void retryAfter_data()
    {
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<int>("shortestGapUnits");
        QTest::addColumn<int>("longestGapUnits");
        QTest::newRow("no Retry-After: the first backoff") << QByteArray() << 1 << 8;
        QTest::newRow("Retry-After: 8") << QByteArray("8") << 8 << 1000;
        QTest::newRow("Retry-After beyond a minute: the backoff") << QByteArray("3600") << 1 << 8;
    }

    // Measures the time between the first request, answered with 429, and the retry that gets the
    // file.
    void retryAfter()
    {
        QFETCH(QByteArray, retryAfter);
        QFETCH(int, shortestGapUnits);
        QFETCH(int, longestGapUnits);
        // Large enough that scheduling delays on a busy machine stay well inside one class of gap.
        const int unitMs = 100;
        DownloadRetry::setBackoffUnit(std::chrono::milliseconds(unitMs));
        const TransferItem item = server->publishedItem("P/file.txt", "content", target());
        Response busy = Response::status(429, "Too Many Requests");
        if (!retryAfter.isEmpty())
            busy.headers.append(qMakePair(QByteArray("Retry-After"), retryAfter));
        server->setResponseOnce("/package/P/file.txt", busy);
        QElapsedTimer clock;
        QVector<qint64> arrivals;
        // The first request starts the clock and is recorded as 0 through the comma expression, so
        // the second entry is the gap itself, without the time the run took to start.
        connect(server.get(), &HttpTestServer::requestReceived, this, [&] {
            arrivals.append(arrivals.isEmpty() ? (clock.start(), 0) : clock.elapsed());
        });

        const RunResult result = runAll({item}, options(target()));

        QVERIFY(result.ended);
        QCOMPARE(result.outcomes.at(0).result, TransferOutcome::Result::Placed);
        QCOMPARE(arrivals.size(), 2);
        // Qt's coarse timers may fire up to 5 % early.
        QVERIFY2(arrivals.at(1) >= shortestGapUnits * unitMs * 95 / 100, qPrintable(QString::number(arrivals.at(1))));
        QVERIFY2(arrivals.at(1) < longestGapUnits * unitMs, qPrintable(QString::number(arrivals.at(1))));
    }

    // The dates are read against a fixed now of 1 January 2000, 00:00 UTC: 00:01:40 is 100 s
    // ahead. A date already past gives 0, so retry at once, whereas a negative number counts as no
    // value.
    void retryAfterValues_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("seconds"); // -1: none
        QTest::newRow("seconds") << QByteArray(" 30 ") << 30;
        QTest::newRow("HTTP date") << QByteArray("Sat, 01 Jan 2000 00:01:40 GMT") << 100;
        QTest::newRow("date in the past") << QByteArray("Fri, 31 Dec 1999 23:00:00 GMT") << 0;
        QTest::newRow("negative") << QByteArray("-5") << -1;
        QTest::newRow("garbage") << QByteArray("soon") << -1;
    }

    void retryAfterValues()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, seconds);
        const QDateTime now(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
        const auto parsed = DownloadRetry::retryAfter(value, now);
        QCOMPARE(parsed.has_value(), seconds >= 0);
        // Guarded because an empty optional must not be dereferenced; for the rows with -1 the
        // check above is the whole test.
        if (parsed)
            QCOMPARE(int(parsed->count()), seconds);
    }

    // A package file is held to its listed size and tried twice. A plugin data file has no listed
    // size, so a fixed cap applies, and going beyond it is final after one request.
    void bodiesLargerThanTheyMayBe_data()
    {
        QTest::addColumn<bool>("pluginDataFile");
        QTest::addColumn<qint64>("bodySize");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("line");
        QTest::newRow("package file beyond its listed size") << false << qint64(32 * MiB) << 2
                                                            << "is larger than the 1000 bytes the index lists";
        QTest::newRow("plugin data file beyond the cap") << true << qint64(17 * MiB) << 1 << "is larger than 16 MB";
    }

    void bodiesLargerThanTheyMayBe()
    {
        QFETCH(bool, pluginDataFile);
        QFETCH(qint64, bodySize);
        QFETCH(int, requests);
        QFETCH(QString, line);
        // Published with 1000 bytes and then overwritten on the server, so the item still lists
        // the old size and checksum while the larger body is what gets sent.
        TransferItem item = server->publishedItem("mtl.dat", QByteArray(1000, 'x'), target());
        writeFile(server->published() + "/mtl.dat", QByteArray(int(bodySize), 'y'));
        // Without a listed size and checksum, only the cap can reject the body.
        if (pluginDataFile) {
            item.pluginDataFile = true;
            item.listedSize = -1;
            item.listedMd5.clear();
        }

        const RunResult result = runAll({item}, options(target()));

        QVERIFY(result.ended);
        QCOMPARE(server->requestedPaths().size(), requests);
        QCOMPARE(result.outcomes.at(0).result, TransferOutcome::Result::Failed);
        QCOMPARE(result.outcomes.at(0).lines.filter(line).size(), 1);
        QVERIFY(!QFileInfo::exists(item.targetPath));
        // Given up at the announced length, long before the body was through.
        QVERIFY2(server->bodyBytesSent() < requests * 8 * MiB, qPrintable(QString::number(server->bodyBytesSent())));
    }

    // Cuts the first answer after 40 of 64 MiB and expects the second request to fetch just the
    // rest. The two parts must join into the exact content, with a checksum that covers both.
    void resumeAfterACut()
    {
        if (!curlDecodesGzip())
            QSKIP("libcurl is built without zlib");
        server->setRangeRequests(true);
        const QByteArray content = patterned(64 * MiB);
        const TransferItem item = server->publishedItem("P/large.bin", content, target());
        server->setResponseOnce("/package/P/large.bin", Response::cutOff(40 * MiB));

        const RunResult result = runAll({item}, options(target()), 60000);

        QVERIFY(result.ended);
        QCOMPARE(result.outcomes.at(0).result, TransferOutcome::Result::Placed);
        const QVector<HttpTestServer::Request> requests = server->requests();
        QCOMPARE(requests.size(), 2);
        // For a header of the form "bytes=N-", mid(6) drops "bytes=" and chopped(1) the dash,
        // leaving N. It has to lie above DownloadJob::ResumeFrom.
        const QByteArray range = requests.at(1).header("Range");
        QVERIFY2(range.startsWith("bytes=") && range.mid(6).chopped(1).toLongLong() > DownloadJob::ResumeFrom,
                 range.constData());
        // If-Range makes the server send the rest only if the file is still the same one;
        // otherwise it sends the whole, and the parts of two versions are not joined.
        QVERIFY(!requests.at(1).header("If-Range").isEmpty());
        // A range counts the stored bytes: the rest is asked for as stored, not compressed.
        QVERIFY(acceptsCompressed(requests.at(0)));
        QVERIFY2(!acceptsCompressed(requests.at(1)), requests.at(1).header("Accept-Encoding").constData());
        // Allows 1.1 times 64 MiB, about 70 MiB, over both requests. Starting over would have sent
        // 40 + 64 = 104 MiB.
        QVERIFY2(server->bodyBytesSent() < content.size() * 11 / 10, qPrintable(QString::number(server->bodyBytesSent())));
        QVERIFY(readFile(item.targetPath) == content);
        QCOMPARE(result.outcomes.at(0).md5, md5Of(content));
        QVERIFY(!QFileInfo::exists(target() + "/" + PartialFolder::Name));
    }

    // Only the first answer differs per row; the second, where one is needed, is the published
    // file. Rows with 1 request show a good compressed body being accepted, those with 2 a wrong
    // body being noticed and fetched again.
    void compressedBodies_data()
    {
        const QByteArray listed = patterned(300);
        QTest::addColumn<bool>("pluginDataFile");
        QTest::addColumn<QByteArray>("firstBody"); // decoded
        QTest::addColumn<bool>("firstCompressed");
        QTest::addColumn<int>("requests");
        // Bytes that do not compress: the gzip member is longer than the listed size.
        QTest::newRow("longer on the wire than listed") << false << listed << true << 1;
        QTest::newRow("plugin data file: Content-Length of the wire") << true << listed << true << 1;
        // Also 300 bytes once decoded, so the size fits and only the checksum gives it away.
        QTest::newRow("decodes to other bytes") << false << QByteArray(300, 'o') << true << 2;
        // 3000 equal bytes compress to far less than the 300 listed, so the excess shows only when
        // decoded bytes are counted.
        QTest::newRow("decodes beyond the listed size") << false << QByteArray(3000, 'x') << true << 2;
        QTest::newRow("stored bytes, other ones") << false << QByteArray(300, 'o') << false << 2;
        QTest::newRow("stored bytes, beyond the listed size") << false << listed + "more" << false << 2;
    }

    // The size and checksum hold for the decoded bytes; a body found wrong is fetched once more as
    // stored, so that a broken compressed copy on the server cannot fail the file twice.
    void compressedBodies()
    {
        if (!curlDecodesGzip())
            QSKIP("libcurl is built without zlib");
        QFETCH(bool, pluginDataFile);
        QFETCH(QByteArray, firstBody);
        QFETCH(bool, firstCompressed);
        QFETCH(int, requests);
        const QByteArray content = patterned(300);
        TransferItem item = server->publishedItem("mtl.dat", content, target());
        if (pluginDataFile) {
            item.pluginDataFile = true;
            item.listedSize = -1;
            item.listedMd5.clear();
        }
        Response first = Response::body(firstCompressed ? Gzip::compressed(firstBody) : firstBody);
        // Stops here if compressing produced nothing, since an empty body would test something
        // else.
        QVERIFY(!first.content->isEmpty());
        if (firstCompressed)
            first.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
        server->setResponseOnce("/package/mtl.dat", first);

        const RunResult result = runAll({item}, options(target()));

        QVERIFY(result.ended);
        QCOMPARE(result.outcomes.at(0).result, TransferOutcome::Result::Placed);
        QVERIFY(readFile(item.targetPath) == content);
        const QVector<HttpTestServer::Request> sent = server->requests();
        QCOMPARE(sent.size(), requests);
        // The first request must offer compression and the second must not, even in the rows whose
        // first body came as stored.
        QVERIFY(acceptsCompressed(sent.at(0)));
        if (requests > 1)
            QVERIFY2(!acceptsCompressed(sent.at(1)), sent.at(1).header("Accept-Encoding").constData());
    }

    void resumeStartsOverWhenTheServerSendsTheWhole_data()
    {
        QTest::addColumn<bool>("rangesHonoured");
        QTest::addColumn<bool>("validatorChanges");
        QTest::newRow("server ignores Range") << false << false;
        QTest::newRow("validator changed between tries") << true << true;
    }

    // The second request asks for a range, but the answer is the whole file. What was kept must
    // then be dropped: appending would give 2 + 4 = 6 MiB in place of 4.
    void resumeStartsOverWhenTheServerSendsTheWhole()
    {
        QFETCH(bool, rangesHonoured);
        QFETCH(bool, validatorChanges);
        server->setRangeRequests(rangesHonoured);
        const QByteArray content = patterned(4 * MiB);
        const TransferItem item = server->publishedItem("P/file.bin", content, target());
        Response cut = Response::cutOff(2 * MiB);
        if (!rangesHonoured) {
            // A validator, so that a resume is tried, but no ranges.
            Response whole;
            whole.headers.append(qMakePair(QByteArray("ETag"), QByteArray("\"v1\"")));
            cut.headers = whole.headers;
            server->setResponse("/package/P/file.bin", whole);
        }
        // Takes effect for the first request only; after it the path is answered as set up above,
        // or with the published file.
        server->setResponseOnce("/package/P/file.bin", cut);
        int seen = 0;
        // Changes the file's modification time just as the second request comes in, after the
        // client has chosen its If-Range value. The content stays the same, so the checksum still
        // holds and only the validator differs.
        connect(server.get(), &HttpTestServer::requestReceived, this, [&] {
            if (++seen == 2 && validatorChanges) {
                QFile file(server->published() + "/P/file.bin");
                // QFile::setFileTime() works only on an open file.
                QVERIFY(file.open(QIODevice::ReadWrite));
                QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
            }
        });

        const RunResult result = runAll({item}, options(target()));

        QVERIFY(result.ended);
        QCOMPARE(result.outcomes.at(0).result, TransferOutcome::Result::Placed);
        QCOMPARE(server->requests().size(), 2);
        QVERIFY(!server->requests().at(1).header("Range").isEmpty());
        QVERIFY(readFile(item.targetPath) == content);
    }

    // Builds by hand what an interrupted run leaves behind, a partial file and its validator, and
    // expects a new run to carry on from it with a single request.
    void leftoverOfAKilledRunIsResumed()
    {
        server->setRangeRequests(true);
        const QByteArray content = patterned(6 * MiB);
        const TransferItem item = server->publishedItem("P/file.bin", content, target());
        const PartialFolder partials(target());
        QVERIFY(partials.ensure());
        // The name must come from stemOf() with the same item, or the run would not find the
        // partial file.
        const QString stem = PartialFolder::stemOf(item);
        QVERIFY(writeFile(partials.partialPath(stem), content.left(int(3 * MiB))));
        const QFileInfo served(server->published() + "/P/file.bin");
        // Has to match the validator the server gives for this file: size, dash and modification
        // time in milliseconds, in quotes. With any other value the server would send all 6 MiB.
        QVERIFY(partials.writeValidator(stem, '"' + QByteArray::number(served.size()) + '-'
                                                  + QByteArray::number(served.lastModified().toMSecsSinceEpoch()) + '"'));

        const RunResult result = runAll({item}, options(target()));

        QVERIFY(result.ended);
        QCOMPARE(result.outcomes.at(0).result, TransferOutcome::Result::Placed);
        QCOMPARE(server->requests().size(), 1);
        // 3 * 1024 * 1024 = 3145728, the first byte not yet on disk; the check after it shows that
        // no byte was sent twice.
        QCOMPARE(server->requests().at(0).header("Range"), QByteArray("bytes=3145728-"));
        QCOMPARE(server->bodyBytesSent(), 3 * MiB);
        QVERIFY(readFile(item.targetPath) == content);
        QVERIFY(!QFileInfo::exists(partials.path()));
    }

    // Cancels halfway, checks that the run ends quickly, and then lets a second run continue from
    // the exact size of the partial file.
    void cancelStopsAtOnceAndKeepsWhatArrived()
    {
        server->setRangeRequests(true);
        const QByteArray content = patterned(8 * MiB);
        const TransferItem item = server->publishedItem("P/file.bin", content, target());
        const PartialFolder partials(target());
        const QString partialPath = partials.partialPath(PartialFolder::stemOf(item));
        // Declared outside the block because it must outlive the run. The run is destroyed at the
        // end of the block, so the size read afterwards is final.
        RunResult result;
        {
            TransferRun run;
            follow(run, result, 1);
            // At 2 MiB/s the 8 MiB need about 4 s, which leaves time to cancel between 2 MiB and
            // the end.
            run.start(options(target(), 1, 2 * MiB), {item});
            // A new QFileInfo for each poll, as an existing one may return a cached size.
            QVERIFY(QTest::qWaitFor([&] { return QFileInfo(partialPath).size() > 2 * MiB; }, 10000));
            QElapsedTimer clock;
            clock.start();
            run.cancel();
            QVERIFY(QTest::qWaitFor([&] { return result.ended; }, 5000));
            // The rest of the body would take seconds at the limit: the run must not go on.
            QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
            QVERIFY(result.cancelled);
            QCOMPARE(result.outcomes.at(0).result, TransferOutcome::Result::Cancelled);
        }
        const qint64 kept = QFileInfo(partialPath).size();
        QVERIFY(kept > 2 * MiB);
        QVERIFY(!QFileInfo::exists(item.targetPath));

        // Forgets the cancelled run's request, so that index 0 below is the first one of the
        // second run.
        server->clearRequests();
        const RunResult again = runAll({item}, options(target()));
        QCOMPARE(again.outcomes.at(0).result, TransferOutcome::Result::Placed);
        QCOMPARE(server->requests().at(0).header("Range"), "bytes=" + QByteArray::number(kept) + "-");
        QVERIFY(readFile(item.targetPath) == content);
    }

    // 12 files with 6 at once: cancelling must stop the 6 under way and keep the other 6 from
    // starting.
    void cancelStopsEveryDownloadInFlight()
    {
        const int parallel = 6;
        QVector<TransferItem> items;
        for (int i = 0; i < 2 * parallel; ++i)
            items.append(server->publishedItem(QStringLiteral("P/file%1.bin").arg(i), patterned(4 * MiB), target()));
        RunResult result;
        TransferRun run;
        follow(run, result, items.size());
        // The 6 started files hold 24 MiB, about 4 s at this limit, so with a little over 3 MiB
        // received there is plenty left to stop.
        run.start(options(target(), parallel, 6 * MiB), items);
        QVERIFY(QTest::qWaitFor([&] { return result.started.size() == parallel && run.bytesReceived() > 3 * MiB; },
                                10000));
        QElapsedTimer clock;
        clock.start();
        run.cancel();
        QVERIFY(QTest::qWaitFor([&] { return result.ended; }, 5000));
        // The rest of the bodies would take seconds at the limit: the run must not go on.
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(result.cancelled);
        // Still 6 after the end, so no waiting file took the place of a cancelled one.
        QCOMPARE(result.started.size(), parallel);
        for (int index = 0; index < parallel; ++index)
            QCOMPARE(result.outcomes.at(index).result, TransferOutcome::Result::Cancelled);
        for (const TransferItem &item : items)
            QVERIFY(!QFileInfo::exists(item.targetPath));
    }

    void rateLimit_data()
    {
        QTest::addColumn<int>("parallel");
        QTest::newRow("one download") << 1;
        // Spread over several threads, the limit is still the whole run's.
        QTest::newRow("six at once") << 6;
    }

    // The total stays at five seconds' worth however many files share it: one of 512000 bytes, or
    // six of 85333. A limit applied per download would let the six finish in about one second.
    void rateLimit()
    {
        QFETCH(int, parallel);
        const qint64 rate = 100 * 1024;
        QVector<TransferItem> items;
        for (int i = 0; i < parallel; ++i)
            items.append(
                server->publishedItem(QStringLiteral("P/file%1.bin").arg(i), patterned(5 * rate / parallel), target()));
        QElapsedTimer clock;
        clock.start();
        const RunResult result = runAll(items, options(target(), parallel, rate));
        const qint64 elapsed = clock.elapsed();
        for (const TransferOutcome &outcome : result.outcomes)
            QCOMPARE(outcome.result, TransferOutcome::Result::Placed);
        // Never faster than the limit allows; the upper bound leaves room for starting and placing.
        QVERIFY2(elapsed > 4500 && elapsed < 5500 + 500 * Slowdown, qPrintable(QString::number(elapsed)));
    }

    // The file is 20 times 50 KiB. After one second roughly a twentieth has arrived, so the run
    // must still be going when the limit is lifted.
    void rateLimitChangedDuringARun()
    {
        const TransferItem item = server->publishedItem("P/file.bin", patterned(20 * 50 * 1024), target());
        RunResult result;
        TransferRun run;
        follow(run, result, 1);
        QElapsedTimer clock;
        clock.start();
        run.start(options(target(), 1, 50 * 1024), {item});
        QTest::qWait(1000);
        QVERIFY(!result.ended);
        run.setRateLimit(0);
        QVERIFY(QTest::qWaitFor([&] { return result.ended; }, 5000));
        // At the first limit the file needs 20 s; half of that shows the change was followed.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(result.outcomes.at(0).result, TransferOutcome::Result::Placed);
    }

    // "%p%" stays in the text as it is, being the placeholder that QProgressBar replaces with the
    // percentage. Time left is the remainder over the speed: (456.7 - 12.3) / 8.4 is 52.9 s, shown
    // as 0:53, and 3700 MB at 1 MB/s is 1:01:40. With no speed, both speed and time are left out.
    void progressText_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("text");
        const double mb = 1024.0 * 1024.0;
        QTest::newRow("under way") << qint64(12.3 * mb) << qint64(456.7 * mb) << 8.4 * mb
                                   << QStringLiteral("%p% — 12.3 of 456.7 MB, 8.4 MB/s, 0:53 left");
        QTest::newRow("no speed yet") << qint64(0) << qint64(5 * mb) << 0.0 << QStringLiteral("%p% — 0.0 of 5.0 MB");
        QTest::newRow("over an hour left") << qint64(0) << qint64(3700 * mb) << 1.0 * mb
                                           << QStringLiteral("%p% — 0.0 of 3700.0 MB, 1.0 MB/s, 1:01:40 left");
    }

    void progressText()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(double, speed);
        QFETCH(QString, text);
        QCOMPARE(TransferProgress::formatText(done, total, speed), text);
    }

    // The second sample reports less done, 400 after 600, as can happen when a file starts over;
    // the value shown must stay where it was. All of the total done must give exactly Scale.
    void progressNeverGoesBackwards()
    {
        TransferProgress progress;
        progress.sample(600, 1000, 600, 0);
        const int shown = progress.value();
        progress.sample(400, 1000, 700, 100);
        QCOMPARE(progress.value(), shown);
        progress.sample(1000, 1000, 1100, 200);
        QCOMPARE(progress.value(), TransferProgress::Scale);
    }

    // Three files of 300000, 700000 and 5 bytes, the last one removed from the server after being
    // published. Its 5 bytes are part of the total and of what is done, but not of what was
    // received.
    void progressCountsTheWholeRun()
    {
        QVector<TransferItem> items{server->publishedItem("P/a", patterned(300000), target()),
                                    server->publishedItem("P/b", patterned(700000), target())};
        items.append(server->publishedItem("P/missing", "never", target()));
        QFile::remove(server->published() + "/P/missing");
        RunResult result;
        TransferRun run;
        follow(run, result, items.size());
        run.start(options(target(), 2), items);
        QVERIFY(QTest::qWaitFor([&] { return result.ended; }, 10000));
        QCOMPARE(run.bytesTotal(), qint64(1000005));
        // A file that fails counts as done, so the bar reaches its end.
        QCOMPARE(run.bytesDone(), run.bytesTotal());
        QCOMPARE(run.bytesReceived(), qint64(1000000));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included here, after the
// class; without it the meta-object would be missing at link time.
VIREO_TEST_MAIN(TestTransferRun)
#include "tst_transferrun.moc"
