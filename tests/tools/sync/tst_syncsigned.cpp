/*
 * Runs the sync tool as a separate process against a local test server and checks how it treats an
 * index that is well signed, badly signed or not signed at all. init() renews the server's content
 * and the target before each test; a test then signs or spoils the publication and starts the tool
 * through run() or runSync(). The verdict is read from the exit code, the error lines, the files
 * in the target and the requests the server recorded. Signing has to come before the run, which
 * sees the publication as it lies there at that moment. The last test signs with the publishing
 * tool itself.
 */
#include "collectionfixture.h"
#include "httptestserver.h"
#include "settingskeys.h"
#include "signaturememory.h"
#include "signedcases.h"
#include "signedserver.h"
#include "testprofile.h"
#include "syncfixture.h"

#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Signer = SignedServer::Signer;
using Tamper = SignedServer::Tamper;

using namespace SignedCases;

// Exit codes the tests rely on: 0 for done or up to date, 1 for an update in which a file failed,
// 2 for a wrong command line, 3 for a refused index and 10 for a check that found something to
// update.
class SyncSignedTest : public QObject, protected SyncFixture
{
    Q_OBJECT

public:
    SyncSignedTest() : SyncFixture(QStringLiteral(VIREO_SYNC_EXECUTABLE)) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signedIndexIsUsedOrRefused_data();
    void signedIndexIsUsedOrRefused();
    void pluginDataFileNotMatchingIsNotPlaced();
    void serverWithoutKeyWorksAsBefore();
    void storedKeyOfTheChosenServerIsUsed_data();
    void storedKeyOfTheChosenServerIsUsed();
    void keyOptionIsTheHelpsAndAKeyLine();
    void publishersSignatureIsCheckedAndItsNextKeyAdopted();

private:
    SyncRun run(const QString &command, const QStringList &more = {}) const;
    SignedServer::Signing signing(Signer signer, qint64 serialOffset, qint64 expiresIn = 30 * Day) const;

    std::unique_ptr<SignedServer> signedServer;
    // Serials are given as offsets from this number: offset 100 makes a higher serial than offset
    // 0, and -1 a lower one.
    quint64 baseSerial = 0;
};

void SyncSignedTest::initTestCase()
{
    QVERIFY(server.start());
}

void SyncSignedTest::init()
{
    renew(server, work, signedServer, baseSerial);
}

void SyncSignedTest::cleanup()
{
    signedServer.reset();
    work.reset();
}

SyncRun SyncSignedTest::run(const QString &command, const QStringList &more) const
{
    QStringList arguments{command, "--server", server.baseUrl(), "--target", signedServer->targetFolder()};
    // An update has to be told which packages it is for; a check is run without such an option.
    if (command == QLatin1String("update"))
        arguments << "--all";
    return runSync(arguments + more);
}

SignedServer::Signing SyncSignedTest::signing(Signer signer, qint64 serialOffset, qint64 expiresIn) const
{
    return SignedCases::signing(signer, baseSerial, serialOffset, expiresIn);
}

void SyncSignedTest::signedIndexIsUsedOrRefused_data()
{
    addTable();
}

void SyncSignedTest::signedIndexIsUsedOrRefused()
{
    QFETCH(Earlier, earlier);
    QFETCH(int, signer);
    QFETCH(qint64, serialOffset);
    QFETCH(qint64, expiresIn);
    QFETCH(int, tamper);
    QFETCH(QString, refusal);
    const QStringList key{"--key", signedServer->keyLine()};

    // An earlier run gives the tool something to remember about this server before the signature
    // under test is shown to it: a serial 100 above the base, or a next key named at one below the
    // base. For RefusedHigherSerial the index is tampered with, so the row tells what a serial
    // from a refused signature does to later ones.
    if (earlier != Earlier::Nothing) {
        SignedServer::Signing before = signing(Signer::Key, earlier == Earlier::NamedNextKey ? -1 : 100);
        before.namesNextKey = earlier == Earlier::NamedNextKey;
        before.tamper = earlier == Earlier::RefusedHigherSerial ? Tamper::Index : Tamper::Nothing;
        QVERIFY(signedServer->sign(before));
        const SyncRun first = run("check", key);
        // An accepted signature ends the check with 10, as the target is still out of date; a
        // tampered index ends it with 3.
        QVERIFY2(first.exitCode == (earlier == Earlier::RefusedHigherSerial ? 3 : 10), qPrintable(describe(first)));
        QVERIFY(signedServer->publishAndInstall());
    }
    SignedServer::Signing last = signing(Signer(signer), serialOffset, expiresIn);
    last.tamper = Tamper(tamper);
    QVERIFY(signedServer->sign(last));
    // Taken after the earlier run and right before the update, so that a difference found later is
    // the update's doing.
    const QMap<QString, QByteArray> before = signedServer->targetState();

    const SyncRun update = run("update", key);
    if (refusal.isEmpty()) {
        QVERIFY2(update.exitCode == 0, qPrintable(describe(update)));
        QString problem;
        QVERIFY2(signedServer->targetIsUpdated(&problem), qPrintable(problem + "\n" + describe(update)));
        return;
    }
    // The table holds refusals as templates: %1 stands for the server's address and %2 for the
    // expiry time of the signature made above.
    const QString line = QString(refusal)
                             .replace("%1", server.baseUrl())
                             .replace("%2", last.expires.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")));
    QVERIFY2(update.exitCode == 3, qPrintable(describe(update)));
    // The whole line has to be there, so a message with the right beginning and another reason
    // does not pass.
    QVERIFY2(QString::fromUtf8(update.err).split('\n').contains("vireo-sync: " + line), qPrintable(line + "\n" + describe(update)));
    QCOMPARE(signedServer->targetState(), before);
    // Nothing of the package files was asked for.
    for (const QString &path : server.requestedPaths())
        QVERIFY2(!path.endsWith(".obj") && !path.endsWith(SignedServer::MtlName), qPrintable(path));
}

void SyncSignedTest::pluginDataFileNotMatchingIsNotPlaced()
{
    SignedServer::Signing made = signing(Signer::Key, 0);
    made.tamper = Tamper::PluginData;
    QVERIFY(signedServer->sign(made));
    const QString mtl = signedServer->pluginFolder() + "/" + SignedServer::MtlName;
    const QByteArray content = CollectionFixture::readFile(mtl);

    const SyncRun update = run("update", {"--key", signedServer->keyLine()});
    // 1 and not 3: the index itself is accepted, and the mismatch concerns one file.
    QVERIFY2(update.exitCode == 1, qPrintable(describe(update)));
    const QString line = QStringLiteral("Failed: mtl.dat: Error: The downloaded file <%1> does not match its "
                                        "checksum in the signature of the index.")
                             .arg(mtl);
    QVERIFY2(QString::fromUtf8(update.err).split('\n').contains(line), qPrintable(line + "\n" + describe(update)));
    // Put back from its backup, as after any failed download of it: the content is the old one.
    QCOMPARE(CollectionFixture::readFile(mtl), content);
}

void SyncSignedTest::serverWithoutKeyWorksAsBefore()
{
    // A signature lying beside the index is no reason to fetch it when the server has no key.
    QVERIFY(signedServer->sign(signing(Signer::Stranger, 0)));
    const SyncRun update = run("update", {"--json"});
    QVERIFY2(update.exitCode == 0, qPrintable(describe(update)));
    QString problem;
    QVERIFY2(signedServer->targetIsUpdated(&problem), qPrintable(problem));
    QVERIFY(!server.requestedPaths().contains(QStringLiteral("/vireo-indexes.sig")));
    const QList<QJsonObject> events = jsonEvents(update, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The start event comes first and tells whether a key is in use, not whether the signature was
    // good: the check with a key below is refused and still reports true.
    QCOMPARE(events.value(0).value("event").toString(), QStringLiteral("start"));
    QCOMPARE(events.value(0).value("signed"), QJsonValue(false));

    // The same publication with a key on the command line: now the stranger's signature counts,
    // and the index is refused.
    const SyncRun signedCheck = run("check", {"--json", "--key", signedServer->keyLine()});
    QVERIFY2(signedCheck.exitCode == 3, qPrintable(describe(signedCheck)));
    QCOMPARE(jsonEvents(signedCheck, &problem).value(0).value("signed"), QJsonValue(true));
}

void SyncSignedTest::storedKeyOfTheChosenServerIsUsed_data()
{
    QTest::addColumn<QStringList>("serverOptions");
    QTest::addColumn<bool>("checked");

    QTest::newRow("active server") << QStringList{} << true;
    QTest::newRow("server number") << QStringList{"--server-number", "3"} << true;
    QTest::newRow("address of a stored server") << QStringList{"--server", "%1"} << true;
    // The same test server by the name localhost and its port: it can be reached, but the address
    // is none of the stored ones, so no stored key applies.
    QTest::newRow("address of no stored server") << QStringList{"--server", "http://localhost:%2/"} << false;
}

void SyncSignedTest::storedKeyOfTheChosenServerIsUsed()
{
    QFETCH(QStringList, serverOptions);
    QFETCH(bool, checked);
    {
        // The block ends the life of this QSettings object, whose destructor writes the values
        // out. The tool is another process and can see them only once they are stored.
        QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
        // Servers 2 and 3 get the same address and key, so a row reaches the test server with a
        // key whichever of the two it selects.
        for (const char *key : {SettingsKeys::Server2, SettingsKeys::Server3})
            settings.setValue(key, server.baseUrl());
        settings.setValue(SettingsKeys::Server2Key, signedServer->keyLine());
        settings.setValue(SettingsKeys::Server3Key, signedServer->keyLine());
        settings.setValue(SettingsKeys::ServerActive, 2);
        // The stored server alone: server 1, the built-in one, lies outside the machine.
        settings.setValue(SettingsKeys::UseOtherServers, false);
    }
    // A stranger's signature makes the use of a key visible: 3 when the key is used, 10 when there
    // is none.
    QVERIFY(signedServer->sign(signing(Signer::Stranger, 0)));
    for (QString &option : serverOptions)
        option = option.replace("%1", server.baseUrl()).replace("%2", QString::number(server.port()));

    // run() would not do here: it adds --server itself, and the choice of the server is what the
    // rows are about.
    const SyncRun check = runSync(QStringList{"check", "--target", signedServer->targetFolder()} + serverOptions);
    if (checked) {
        QVERIFY2(check.exitCode == 3, qPrintable(describe(check)));
        QVERIFY2(check.err.contains("is not signed by its key."), qPrintable(describe(check)));
    } else {
        QVERIFY2(check.exitCode == 10, qPrintable(describe(check)));
    }
}

void SyncSignedTest::keyOptionIsTheHelpsAndAKeyLine()
{
    const SyncRun help = runSync({"--help"});
    QVERIFY2(help.out.contains("--key <LINE>"), qPrintable(describe(help)));

    const SyncRun check = run("check", {"--key", "not a key"});
    QVERIFY2(check.exitCode == 2, qPrintable(describe(check)));
    QVERIFY2(check.err.contains("--key needs a public key line"), qPrintable(describe(check)));
    // The key line is judged before anything is fetched, so a wrong one ends the run without a
    // single request.
    QVERIFY(server.requests().isEmpty());
}

// The publisher's own --new-key, --sign and --next-key, as a server's owner uses them.
void SyncSignedTest::publishersSignatureIsCheckedAndItsNextKeyAdopted()
{
    // True only if the tool ended within 60 seconds, did not crash and returned 0. A tool that
    // cannot be started gives false as well, since waitForFinished() then fails.
    const auto publish = [](const QStringList &arguments) {
        QProcess tool;
        tool.start(QStringLiteral(VIREO_PUBLISH_EXECUTABLE), QStringList{"--quiet"} + arguments);
        const bool ended = tool.waitForFinished(60000);
        return ended && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    };
    const QString keys = work->filePath("publisher");
    QVERIFY(QDir().mkpath(keys));
    QVERIFY(publish({"--new-key", keys + "/server.key"}));
    QVERIFY(publish({"--new-key", keys + "/next.key"}));
    // trimmed() takes off the line end of the file, so that the key line can stand as one
    // argument.
    const QString keyLine = QString::fromUtf8(CollectionFixture::readFile(keys + "/server.key.pub")).trimmed();
    const QString root = signedServer->serverRoot();
    // Published without one plugin data file, which then turns up on the server unsigned.
    const QString doc = signedServer->pluginFolder() + "/Doc8643.txt";
    const QByteArray oldDoc = CollectionFixture::readFile(doc);
    QVERIFY(QFile::remove(root + "/Doc8643.txt"));
    // The signature by server.key names next.key as its successor. The update below has to see
    // this one first; without it, the later signature by next.key would come from an unknown key.
    QVERIFY(publish({"--sign", keys + "/server.key", "--next-key", keys + "/next.key.pub", root}));
    QVERIFY(CollectionFixture::writeFile(root + "/Doc8643.txt", "planted"));

    const SyncRun update = run("update", {"--key", keyLine});
    QVERIFY2(update.exitCode == 1, qPrintable(describe(update)));
    const QString line = QStringLiteral("Failed: Doc8643.txt: Error: The signature of the index lists no file <%1>; "
                                        "it is not placed.")
                             .arg(doc);
    QVERIFY2(QString::fromUtf8(update.err).split('\n').contains(line), qPrintable(line + "\n" + describe(update)));
    QCOMPARE(CollectionFixture::readFile(doc), oldDoc);
    QVERIFY(!server.requestedPaths().contains("/Doc8643.txt"));
    // The unlisted file does not hold back the others: these two and the package files are still
    // placed.
    for (const char *name : {"mtl.dat", "related.txt"})
        QCOMPARE(CollectionFixture::readFile(signedServer->pluginFolder() + "/" + name),
                 CollectionFixture::readFile(root + "/" + name));
    QCOMPARE(CollectionFixture::readFile(signedServer->targetFolder() + "/Package A/a.obj"), QByteArray("model A, 2"));

    // From now on the next key signs, and the user still has only the first key's line.
    QVERIFY(publish({"--sign", keys + "/next.key", root}));
    // Exit code 0 says two things: the signature by next.key was accepted through what the update
    // had learned, and the packages in the target are up to date.
    const SyncRun check = run("check", {"--key", keyLine});
    QVERIFY2(check.exitCode == 0, qPrintable(describe(check)));

    // A publication changed after signing is refused, whoever signed it.
    QVERIFY(CollectionFixture::writeFile(root + "/Package A/a.obj", "model A, 3"));
    // Without --sign the indexes follow the changed a.obj while the signature stays the one made
    // before, so the two no longer fit together.
    QVERIFY(publish({root}));
    const SyncRun changed = run("check", {"--key", keyLine});
    QVERIFY2(changed.exitCode == 3, qPrintable(describe(changed)));
    QVERIFY2(changed.err.contains("do not match their signature."), qPrintable(describe(changed)));
}

// The Q_OBJECT class is defined in a .cpp file, so the code moc generates for it is included here,
// after the class.
VIREO_TEST_MAIN(SyncSignedTest)
#include "tst_syncsigned.moc"
