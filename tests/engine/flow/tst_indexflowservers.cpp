#include "httptestserver.h"
#include "indexflow.h"
#include "signaturememory.h"
#include "signedcases.h"
#include "signedserver.h"
#include "testprofile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <memory>

using Response = HttpTestServer::Response;
using Signer = SignedServer::Signer;

namespace {

// The leading slash lets these serve three ways: as the path a server answers, as a suffix to
// serverRoot() when reading from disk, and, once mid(1) has cut the slash, as the file name in a
// request.
const QString IndexPath = QStringLiteral("/vireo-indexes.idx");
const QString DeleteIndexPath = QStringLiteral("/vireo-indexes-for-delete.idx");
const QString SignaturePath = QStringLiteral("/vireo-indexes.sig");

// What a server does wrong in a case.
enum class Fault {
    Stopped,
    IndexStatus,
    DeleteIndexStatus,
    EmptyIndex,
    CommentFirst,
    ForeignSignature,
    IndexNotAsSigned,
    AnotherIndex,
    AnotherDeleteIndex,
};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a caller cannot tell it from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// QTest::addColumn and QFETCH carry a Fault in a QVariant, which needs this declaration. It has to
// stand outside the unnamed namespace and before the first use.
Q_DECLARE_METATYPE(Fault)

// The index run with other servers beside the active one: which server the index comes from
// when one fails, which key holds a server standing in, and which servers may serve files.
// Three servers serve one signed publication; each case breaks one of them.
class IndexFlowServersTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nextServerGivesTheIndex_data();
    void nextServerGivesTheIndex();
    void standInIsHeldToItsKey_data();
    void standInIsHeldToItsKey();
    void serverWithOtherIndexFilesServesNoFiles_data();
    void serverWithOtherIndexFilesServesNoFiles();
    void runFailsWhenNoServerGivesTheIndex();

private:
    struct Run
    {
        // Stays false both when the flow fails and when the wait times out; after a timeout
        // `failure` is also left as constructed, without lines from the flow.
        bool finished = false;
        IndexFlow::Failure failure;
        QStringList serverLines;
        IndexFlow::Result result;
    };

    void breakServer(HttpTestServer &server, Fault fault) const;
    // A run from server 0 held to `key`, with the others in `others` (numbers), each given
    // `othersKey`.
    Run runIndex(const QString &key, const QVector<int> &others, const QString &othersKey = QString());
    // Kept from the start, as a stopped server has no port.
    QString address(int number) const { return addresses.at(number); }

    std::unique_ptr<QTemporaryDir> work;
    std::unique_ptr<SignedServer> signedServer;
    std::array<std::unique_ptr<HttpTestServer>, 3> servers;
    QStringList addresses;
    quint64 baseSerial = 0;
};

void IndexFlowServersTest::init()
{
    // The order matters: the keys must exist before anything is signed, and the files must be
    // published before the signature that covers them is made.
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
    QVERIFY(QDir().mkpath(work->filePath("copies")));
    signedServer = std::make_unique<SignedServer>(work->path());
    QVERIFY(signedServer->makeKeys());
    QVERIFY(signedServer->publishAndInstall());
    // Taken once for the case, so that signatures made later in it differ by their offset alone,
    // not by the time that passed between them.
    baseSerial = quint64(SignedServer::now().toSecsSinceEpoch());
    QVERIFY(signedServer->sign(SignedCases::signing(Signer::Key, baseSerial, 0, SignedCases::Day)));
    // The same test object runs each row, so without this address(0) would go on returning the
    // first row's server.
    addresses.clear();
    for (auto &server : servers) {
        server = std::make_unique<HttpTestServer>();
        QVERIFY(server->start());
        server->setRoot(signedServer->serverRoot());
        addresses.append(server->baseUrl());
    }
    TestProfile::clearSettings();
    // A serial remembered from an earlier row would otherwise count against this one's signature.
    QVERIFY(QDir(SignatureMemory::defaultFolder()).removeRecursively());
}

void IndexFlowServersTest::cleanup()
{
    // Taken down in the reverse of the order in init(): the servers stop before the folder they
    // serve from is deleted.
    for (auto &server : servers)
        server.reset();
    signedServer.reset();
    work.reset();
}

void IndexFlowServersTest::breakServer(HttpTestServer &server, Fault fault) const
{
    switch (fault) {
    case Fault::Stopped:
        server.stop();
        return;
    case Fault::IndexStatus:
        server.setResponse(IndexPath, Response::status(500, "Internal Server Error"));
        return;
    case Fault::DeleteIndexStatus:
        server.setResponse(DeleteIndexPath, Response::status(404, "Not Found"));
        return;
    case Fault::EmptyIndex:
        server.setResponse(IndexPath, Response::body(QByteArray()));
        return;
    // The true index with one line put before it: the content is complete, but the header is no
    // longer first.
    case Fault::CommentFirst:
        server.setResponse(IndexPath, Response::body("# a comment\n" + readFile(signedServer->serverRoot() + IndexPath)));
        return;
    case Fault::ForeignSignature:
        server.setResponse(SignaturePath, Response::body("no signature at all\n"));
        return;
    case Fault::IndexNotAsSigned:
    case Fault::AnotherIndex:
        server.setResponse(IndexPath, Response::body(readFile(signedServer->serverRoot() + IndexPath) + "# published later\n"));
        return;
    case Fault::AnotherDeleteIndex:
        server.setResponse(DeleteIndexPath, Response::body("1%Old/gone.txt%\n"));
        return;
    }
}

IndexFlowServersTest::Run IndexFlowServersTest::runIndex(const QString &key, const QVector<int> &others,
                                                         const QString &othersKey)
{
    IndexFlow::Request request;
    request.server = address(0);
    request.publicKey = key;
    for (int number : others)
        request.otherServers.append({address(number), othersKey});
    request.indexFileName = IndexPath.mid(1);
    request.deleteIndexFileName = DeleteIndexPath.mid(1);
    // Two runs in one case write to these same two paths; the folder itself was made in init().
    request.indexPath = work->filePath("copies/index");
    request.deleteIndexPath = work->filePath("copies/delete-index");
    request.targetFolder = signedServer->targetFolder();

    // Declared before the flow so that it outlives it: the handlers below write to it by
    // reference.
    Run run;
    IndexFlow flow;
    // The spy and the handlers are attached before start(), so that a signal sent from within
    // start() is not missed.
    QSignalSpy failed(&flow, &IndexFlow::failed);
    connect(&flow, &IndexFlow::serverLine, this, [&run](const QString &line) { run.serverLines.append(line); });
    connect(&flow, &IndexFlow::finished, this, [&run, &flow] {
        run.finished = true;
        // The result is taken while the signal is being handled, as the flow is gone once this
        // function returns.
        run.result = flow.takeResult();
    });
    flow.start(request);
    // Ends at the first of the two signals, or after 20 seconds. The timeout returns a Run that is
    // not finished, so a test expecting success fails instead of hanging.
    if (!QTest::qWaitFor([&] { return run.finished || !failed.isEmpty(); }, 20000))
        return run;
    if (!failed.isEmpty())
        run.failure = failed.first().first().value<IndexFlow::Failure>();
    return run;
}

void IndexFlowServersTest::nextServerGivesTheIndex_data()
{
    // `signedIndex` decides whether the run gets a key. The first five faults show without one;
    // the last two lie in the signature or in its match with the index, so they need a key to be
    // noticed. `reason` is the text expected in brackets in the server line.
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("signedIndex");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no answer") << Fault::Stopped << false << "Connection refused";
    QTest::newRow("error status for the index") << Fault::IndexStatus << false << "500 - Internal Server Error";
    QTest::newRow("error status for the delete index") << Fault::DeleteIndexStatus << false << "404 - Not Found";
    QTest::newRow("empty index") << Fault::EmptyIndex << false << "unusable index";
    QTest::newRow("index not beginning with its header") << Fault::CommentFirst << false << "unusable index";
    QTest::newRow("signature by no trusted key") << Fault::ForeignSignature << true << "bad signature";
    QTest::newRow("index not the one signed") << Fault::IndexNotAsSigned << true << "bad signature";
}

void IndexFlowServersTest::nextServerGivesTheIndex()
{
    QFETCH(Fault, fault);
    QFETCH(bool, signedIndex);
    QFETCH(QString, reason);
    breakServer(*servers[0], fault);

    // The servers standing in have no key of their own: they are held to the active one's.
    const Run run = runIndex(signedIndex ? signedServer->keyLine() : QString(), {1, 2});

    QVERIFY2(run.finished, qPrintable(run.failure.lines.join('\n')));
    QCOMPARE(run.serverLines, QStringList{QStringLiteral("Server %1 did not answer (%2); using %3.")
                                              .arg(address(0), reason, address(1))});
    // The faulty body that server 0 may have delivered must not remain in the local copy.
    QCOMPARE(readFile(work->filePath("copies/index")), readFile(signedServer->serverRoot() + IndexPath));
    // Signed files are expected exactly when the run had a key.
    QCOMPARE(run.result.signedFiles.isEmpty(), !signedIndex);
    // The server that failed serves no files; the third serves the same index as the second.
    QCOMPARE(run.result.fileServers, QStringList({address(1), address(2)}));
    QVERIFY(!run.result.check.packages.isEmpty());
}

void IndexFlowServersTest::standInIsHeldToItsKey_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("refusal");

    // Each would pass were the stand-in taken unsigned, or held to the wrong key or memory.
    QTest::newRow("stand-in without a signature") << "no signature" << SignedCases::NotSigned;
    QTest::newRow("stand-in with a signature older than the active server's last")
        << "older signature" << SignedCases::Rollback;
    QTest::newRow("stand-in with a key of its own, which did not sign") << "own key" << SignedCases::NotSigned;
}

void IndexFlowServersTest::standInIsHeldToItsKey()
{
    QFETCH(QString, situation);
    QFETCH(QString, refusal);
    QString standInKey;
    if (situation == "older signature") {
        QVERIFY(signedServer->sign(SignedCases::signing(Signer::Key, baseSerial, 100, SignedCases::Day)));
        QVERIFY(runIndex(signedServer->keyLine(), {}).finished);
        QVERIFY(signedServer->sign(SignedCases::signing(Signer::Key, baseSerial, 1, SignedCases::Day)));
    } else if (situation == "no signature") {
        servers[1]->setResponse(SignaturePath, Response::status(404, "Not Found"));
    } else {
        standInKey = signedServer->keyLineOf(Signer::Stranger);
    }
    servers[0]->stop();

    const Run run = runIndex(signedServer->keyLine(), {1}, standInKey);

    QVERIFY2(!run.finished, qPrintable(run.serverLines.join('\n')));
    QCOMPARE(run.serverLines.size(), 1);
    QCOMPARE(run.failure.lines, QStringList{QString(refusal).arg(address(1))});
}

void IndexFlowServersTest::serverWithOtherIndexFilesServesNoFiles_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("line"); // %1 the server

    const QString anotherIndex = QStringLiteral("Server %1 has another index; not used.");
    QTest::newRow("another index") << Fault::AnotherIndex << anotherIndex;
    QTest::newRow("another delete index") << Fault::AnotherDeleteIndex << anotherIndex;
    QTest::newRow("no answer") << Fault::Stopped << QStringLiteral("Server %1 did not answer (Connection refused); not used.");
    QTest::newRow("error status") << Fault::DeleteIndexStatus
                                  << QStringLiteral("Server %1 did not answer (404 - Not Found); not used.");
}

void IndexFlowServersTest::serverWithOtherIndexFilesServesNoFiles()
{
    QFETCH(Fault, fault);
    QFETCH(QString, line);
    // Server 0 stays whole here, so the index comes from it and the fault bears on whether server
    // 1 may serve files.
    breakServer(*servers[1], fault);

    const Run run = runIndex(signedServer->keyLine(), {1, 2});

    QVERIFY2(run.finished, qPrintable(run.failure.lines.join('\n')));
    QCOMPARE(run.serverLines, QStringList{line.arg(address(1))});
    QCOMPARE(run.result.fileServers, QStringList({address(0), address(2)}));
    // Asked for nothing but its index files, both.
    QStringList asked = servers[2]->requestedPaths();
    // The two requests may arrive in either order. Sorted, "/vireo-indexes-for-delete.idx" comes
    // first because "-" sorts before ".". The exact match also shows that no signature was
    // requested from this server, although the run has a key.
    asked.sort();
    QCOMPARE(asked, QStringList({DeleteIndexPath, IndexPath}));
}

void IndexFlowServersTest::runFailsWhenNoServerGivesTheIndex()
{
    // A different fault for each server, so that the texts show which one was being tried.
    servers[0]->stop();
    breakServer(*servers[1], Fault::EmptyIndex);
    breakServer(*servers[2], Fault::IndexStatus);

    const Run run = runIndex(QString(), {1, 2});

    QVERIFY(!run.finished);
    // Three failures give two lines: a line announces the next server, and after the third there
    // is none to announce.
    QCOMPARE(run.serverLines,
             QStringList({QStringLiteral("Server %1 did not answer (Connection refused); using %2.").arg(address(0), address(1)),
                          QStringLiteral("Server %1 did not answer (unusable index); using %2.").arg(address(1), address(2))}));
    // The last server's failure is the run's, as with one server.
    QCOMPARE(run.failure.lines, QStringList{"Error : 500 - Internal Server Error."});
}

VIREO_TEST_MAIN(IndexFlowServersTest)
#include "tst_indexflowservers.moc"
