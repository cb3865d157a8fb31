/*
 * The application window is driven through AppHarness against a local server whose publication is
 * signed, tampered with or signed by another key. A case signs the publication, opens the window
 * with a stored key, runs the index and then either updates or checks that the target is
 * unchanged. Results are read from the window's messages, its buttons and the files on disk. The
 * table of signatures and refusals comes from SignedCases. A last test covers the key fields of
 * the settings dialog, without the window.
 */
#include "appharness.h"
#include "collectionfixture.h"
#include "httptestserver.h"
#include "settings.h"
#include "settingskeys.h"
#include "signaturememory.h"
#include "signedcases.h"
#include "signedserver.h"
#include "testprofile.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Signer = SignedServer::Signer;
using Tamper = SignedServer::Tamper;

using namespace SignedCases;

namespace {

// The closing message of a failed index run; its presence or absence tells the cases below how a
// run ended.
const QString RunFailed = QStringLiteral("Cannot get indexing successfully done!");

} // namespace

// The window's index run for a server with a key, and the update after it.
class SignedIndexTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signedIndexIsUsedOrRefused_data();
    void signedIndexIsUsedOrRefused();
    void pluginDataFileNotMatchingIsNotPlaced();
    void serverWithoutKeyShowsNothingNew();
    void keyFieldsAreStoredOnOk();

private:
    void openWindow(const QString &keyLine);
    SignedServer::Signing signing(Signer signer, qint64 serialOffset, qint64 expiresIn = 30 * Day) const;

    HttpTestServer server;
    std::unique_ptr<QTemporaryDir> work;
    std::unique_ptr<SignedServer> signedServer;
    std::unique_ptr<AppHarness> app;
    quint64 baseSerial = 0;
};

void SignedIndexTest::initTestCase()
{
    // One server for the whole class, while the folders, keys and window are made anew for each
    // row.
    QVERIFY(server.start());
}

void SignedIndexTest::init()
{
    renew(server, work, signedServer, baseSerial);
}

void SignedIndexTest::cleanup()
{
    // The window goes first, while the folders it works on still exist.
    app.reset();
    signedServer.reset();
    work.reset();
}

void SignedIndexTest::openWindow(const QString &keyLine)
{
    {
        // The inner block ends the QSettings object, and so writes the key out, before the window
        // is built. An empty line stores an empty key.
        QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
        settings.setValue(SettingsKeys::Server2Key, keyLine);
    }
    app = std::make_unique<AppHarness>(server.baseUrl(), signedServer->targetFolder());
}

SignedServer::Signing SignedIndexTest::signing(Signer signer, qint64 serialOffset, qint64 expiresIn) const
{
    return SignedCases::signing(signer, baseSerial, serialOffset, expiresIn);
}

void SignedIndexTest::signedIndexIsUsedOrRefused_data()
{
    addTable();
}

void SignedIndexTest::signedIndexIsUsedOrRefused()
{
    QFETCH(Earlier, earlier);
    QFETCH(int, signer);
    QFETCH(qint64, serialOffset);
    QFETCH(qint64, expiresIn);
    QFETCH(int, tamper);
    QFETCH(QString, refusal);

    openWindow(signedServer->keyLine());
    // Brings the window into the state the row asks for by a full index run of its own. Offset -1
    // puts the signature naming the next key before the base serial; the other cases use 100,
    // above it. For RefusedHigherSerial the index is tampered with as well, so a high serial is
    // seen in a run that fails.
    if (earlier != Earlier::Nothing) {
        SignedServer::Signing before = signing(Signer::Key, earlier == Earlier::NamedNextKey ? -1 : 100);
        before.namesNextKey = earlier == Earlier::NamedNextKey;
        before.tamper = earlier == Earlier::RefusedHigherSerial ? Tamper::Index : Tamper::Nothing;
        QVERIFY(signedServer->sign(before));
        QVERIFY(app->index());
        // The earlier run must fail in exactly that one case, or the main run would start from a
        // state other than the one its row names.
        QCOMPARE(app->newMessages().contains(RunFailed), earlier == Earlier::RefusedHigherSerial);
        // Published again before the last signing, so that the new signature covers the files then
        // being served.
        QVERIFY(signedServer->publishAndInstall());
    }
    SignedServer::Signing last = signing(Signer(signer), serialOffset, expiresIn);
    last.tamper = Tamper(tamper);
    QVERIFY(signedServer->sign(last));
    // Taken just before the run, so a difference found at the end comes from the run alone.
    const QMap<QString, QByteArray> before = signedServer->targetState();

    QVERIFY(app->index());
    const QStringList messages = app->newMessages();
    // An empty refusal marks a signature that must be accepted; the case then goes on through the
    // update, to show that the index is usable and not merely let through.
    if (refusal.isEmpty()) {
        QVERIFY2(!messages.contains(RunFailed), qPrintable(messages.join('\n')));
        QVERIFY(app->button("NextButton")->isEnabled());
        app->selectPackages();
        QVERIFY(app->update());
        QString problem;
        QVERIFY2(signedServer->targetIsUpdated(&problem), qPrintable(problem + "\n" + app->messages().join('\n')));
        return;
    }
    // replace() is used because a refusal may lack one of the markers. arg() fills the
    // lowest-numbered marker present, so a text with "%2" alone would get the address where the
    // date belongs.
    const QString line = QString(refusal)
                             .replace("%1", server.baseUrl())
                             .replace("%2", last.expires.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")));
    // The line, then the usual end of a failed run, and nothing to update.
    QCOMPARE(messages.mid(messages.size() - 2), QStringList({line, RunFailed}));
    QVERIFY(!app->button("NextButton")->isEnabled());
    QCOMPARE(signedServer->targetState(), before);
}

void SignedIndexTest::pluginDataFileNotMatchingIsNotPlaced()
{
    SignedServer::Signing made = signing(Signer::Key, 0);
    made.tamper = Tamper::PluginData;
    QVERIFY(signedServer->sign(made));
    const QString mtl = signedServer->pluginFolder() + "/" + SignedServer::MtlName;
    // Read before the window opens, as the old content the update has to leave in place.
    const QByteArray content = CollectionFixture::readFile(mtl);

    openWindow(signedServer->keyLine());
    QVERIFY(app->index());
    app->selectPackages();
    QVERIFY(app->update());
    const QString line = QStringLiteral("Error: The downloaded file <%1> does not match its checksum in the "
                                        "signature of the index.")
                             .arg(mtl);
    QVERIFY2(app->messages().contains(line), qPrintable(app->messages().join('\n')));
    // Put back from its backup, as after any failed download of it: the content is the old one.
    QCOMPARE(CollectionFixture::readFile(mtl), content);
    // The package files were not the plugin data file's to hold back.
    QCOMPARE(CollectionFixture::readFile(signedServer->targetFolder() + "/Package A/a.obj"), QByteArray("model A, 2"));
}

void SignedIndexTest::serverWithoutKeyShowsNothingNew()
{
    // Signed by a stranger on purpose: were the signature looked at in spite of the missing key,
    // there would be something to report.
    QVERIFY(signedServer->sign(signing(Signer::Stranger, 0)));
    openWindow(QString());
    QVERIFY(app->index());
    const QStringList messages = app->newMessages();
    // Matches any message with "sign" in it, such as "Signature" or "signed", whatever its case.
    QVERIFY2(!messages.filter("sign", Qt::CaseInsensitive).size(), qPrintable(messages.join('\n')));
    QVERIFY(!server.requestedPaths().contains(QStringLiteral("/vireo-indexes.sig")));
    app->selectPackages();
    QVERIFY(app->update());
    QString problem;
    QVERIFY2(signedServer->targetIsUpdated(&problem), qPrintable(problem));
}

void SignedIndexTest::keyFieldsAreStoredOnOk()
{
    for (int number = 2; number <= 4; ++number) {
        const QString line = signedServer->keyLine();
        {
            Settings dialog;
            auto *field = dialog.findChild<QLineEdit *>(QStringLiteral("key%1").arg(number));
            QVERIFY(field);
            QVERIFY(field->text().isEmpty());
            // Pasted with the blanks a copy from a terminal brings along.
            field->setText("  " + line + " ");
            // A press without a release: the key is expected in the store after this alone.
            QTest::mousePress(dialog.findChild<QPushButton *>("OkButton"), Qt::LeftButton);
        }
        const QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
        // The stored line has lost the two blanks before it and the one after it.
        QCOMPARE(settings.value(SettingsKeys::publicKeyKey(number)).toString(), line);
        QCOMPARE(SettingsKeys::serverPublicKey(settings, number), line);
        const Settings reopened;
        QCOMPARE(reopened.findChild<QLineEdit *>(QStringLiteral("key%1").arg(number))->text(), line);
        // Each number starts from an empty store, as the check for an empty field at the top of
        // the loop requires.
        TestProfile::clearSettings();
    }
    // Server 1's key is the build's, whatever the store holds.
    QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    // Written straight to the store, as the loop covers the fields for servers 2 to 4.
    settings.setValue("Server1Key", signedServer->keyLine());
    QCOMPARE(SettingsKeys::serverPublicKey(settings, 1), SettingsKeys::builtInServerPublicKey());
}

VIREO_TEST_MAIN(SignedIndexTest)
#include "tst_signedindex.moc"
