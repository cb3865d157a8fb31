// Update runs of the window against a server whose answers are faulty in ways a reader can only
// tell from the answer itself: failure lines say what went wrong, and the plugin's data files,
// which no index lists, are placed only from a whole 200 answer.

#include "appharness.h"
#include "collectionfixture.h"
#include "packageserver.h"
#include "requestpolicy.h"
#include "testprofile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace CollectionFixture;
using Response = HttpTestServer::Response;

Q_DECLARE_METATYPE(HttpTestServer::Response)

namespace {

Response withHeader(Response response, const QByteArray &name, const QByteArray &value)
{
    response.headers.append(qMakePair(name, value));
    return response;
}

Response answered(int status, const QByteArray &reason, const QByteArray &content)
{
    Response response = Response::body(content);
    response.statusCode = status;
    response.reasonPhrase = reason;
    return response;
}

} // namespace

class TestAnswerFaults : public QObject
{
    Q_OBJECT

    std::unique_ptr<PackageServer> server;
    std::unique_ptr<QTemporaryDir> workspace;
    std::unique_ptr<AppHarness> app;

    QString pluginFolder() const { return workspace->path() + "/X-Plane/Resources/plugins/X-IvAp Resources"; }
    QString target() const { return pluginFolder() + "/CSL"; }

    void publishIndex(const QList<Package> &packages)
    {
        server->publishIndex(packages);
        for (const char *name : {"related.txt", "Doc8643.txt", "mtl.dat"})
            writeFile(server->published() + "/" + name, QByteArray("new ") + name);
    }

    // Indexes, updates every package, and returns the messages of the update.
    QStringList indexAndUpdate()
    {
        QDir().mkpath(target());
        app = std::make_unique<AppHarness>(server->base(), target());
        return app->indexAndUpdate();
    }

private slots:
    void init()
    {
        AppHarness::prepareUpdateRuns();
        workspace = std::make_unique<QTemporaryDir>();
        server = std::make_unique<PackageServer>();
        QVERIFY(server->start());
    }

    void cleanup()
    {
        app.reset();
        server.reset();
    }

    // An answer whose status is no error still fails; its line says why, after the status.
    void failureLinesGiveTheReason_data()
    {
        QTest::addColumn<Response>("answer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("reason");
        QTest::newRow("body cut short") << Response::cutOff(1000) << "200 - OK"
                                        << "Connection closed after 1000 of 5000 bytes";
        QTest::newRow("timeout after a redirect") << Response::redirect("/stalled", 302) << "302 - Found"
                                                  << "No data arrived for 0.5 seconds";
    }

    void failureLinesGiveTheReason()
    {
        QFETCH(Response, answer);
        QFETCH(QString, status);
        QFETCH(QString, reason);
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(500));
        publishIndex({{"P", {{"a.obj", QByteArray(5000, 'a')}}}});
        server->setResponse("/package/P/a.obj", answer);
        server->setResponse("/stalled", Response::stall());
        const QStringList messages = indexAndUpdate();
        QVERIFY2(messages.contains("Error : " + status + ": " + reason + "."), qPrintable(messages.join('\n')));
        const QStringList notUpdated = messages.filter("Not updated: <" + target() + "/P/a.obj>; Reason: ");
        QCOMPARE(notUpdated.size(), 1);
        // The status alone is no reason: the line at the end says more (for a timeout, from where).
        QVERIFY2(!notUpdated.constFirst().endsWith("Reason: " + status), qPrintable(notUpdated.constFirst()));
    }

    // The data files have no size or checksum in the index: what the answer announces is all
    // there is to tell a whole file from a stray or partial one.
    void pluginDataFilesNeedAWholeAnswer_data()
    {
        QTest::addColumn<Response>("answer");
        QTest::addColumn<QByteArray>("placed");
        const QByteArray content("new mtl.dat");
        const QByteArray length = QByteArray::number(content.size());
        QTest::newRow("whole") << Response::body(content) << content;
        QTest::newRow("no content") << answered(204, "No Content", QByteArray()) << QByteArray("old");
        QTest::newRow("part that was not asked for") << answered(206, "Partial Content", "new") << QByteArray("old");
        QTest::newRow("same length twice, kept open")
            << withHeader(Response::body(content), "Content-Length", length) << content;
        Response strayThenClose = withHeader(Response::body(content), "Content-Length", length);
        strayThenClose.headers.append(qMakePair(QByteArray("Connection"), QByteArray("close")));
        strayThenClose.strayBytes = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstale";
        QTest::newRow("same length twice, stray bytes, then closed") << strayThenClose << content;
    }

    void pluginDataFilesNeedAWholeAnswer()
    {
        QFETCH(Response, answer);
        QFETCH(QByteArray, placed);
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(500));
        publishIndex({});
        const QString mtl = pluginFolder() + "/mtl.dat";
        writeFile(mtl, "old");
        server->setResponse("/package/mtl.dat", answer);
        const QStringList messages = indexAndUpdate();
        QCOMPARE(readFile(mtl), placed);
        QCOMPARE(QFile::exists(mtl + ".backup"), placed == "old");
        // The three switch together: when one fails, the others stay as they were (absent).
        const bool switched = placed != "old";
        QCOMPARE(readFile(pluginFolder() + "/related.txt"), switched ? QByteArray("new related.txt") : QByteArray());
        QCOMPARE(readFile(pluginFolder() + "/Doc8643.txt"), switched ? QByteArray("new Doc8643.txt") : QByteArray());
        if (placed == "old")
            QVERIFY2(!messages.filter("Not updated: <" + mtl + ">").isEmpty(), qPrintable(messages.join('\n')));
    }
};

VIREO_TEST_MAIN(TestAnswerFaults)
#include "tst_answerfaults.moc"
