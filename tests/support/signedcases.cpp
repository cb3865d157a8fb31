/*
 * Provides the rows and the starting state for tests of signed indexes. addTable() fills a QtTest
 * data table, so it belongs in a test's data function. Its rows hold offsets, which signing()
 * turns into a serial relative to baseSerial and an expiry relative to the current time. renew()
 * supplies that baseSerial and rebuilds keys, files and settings, so that a case does not inherit
 * state from the one before.
 */
#include "signedcases.h"

#include "httptestserver.h"
#include "signaturememory.h"
#include "testprofile.h"

#include <QDir>

#include <QtTest>

namespace SignedCases {

void addTable()
{
    // Rows must stream their values in this order and with exactly these types, hence qint64(0)
    // where a plain 0 would be an int. Signer and tamper travel as int and have to be cast back.
    QTest::addColumn<Earlier>("earlier");
    QTest::addColumn<int>("signer");
    QTest::addColumn<qint64>("serialOffset");
    QTest::addColumn<qint64>("expiresIn");
    QTest::addColumn<int>("tamper");
    QTest::addColumn<QString>("refusal");

    using Signer = SignedServer::Signer;
    using Tamper = SignedServer::Tamper;
    const auto key = int(Signer::Key);
    const auto nothing = int(Tamper::Nothing);
    QTest::newRow("valid") << Earlier::Nothing << key << qint64(0) << 30 * Day << nothing << QString();
    QTest::newRow("index changed by one byte")
        << Earlier::Nothing << key << qint64(0) << 30 * Day << int(Tamper::Index) << Mismatch;
    QTest::newRow("delete index changed")
        << Earlier::Nothing << key << qint64(0) << 30 * Day << int(Tamper::DeleteIndex) << Mismatch;
    QTest::newRow("signature missing")
        << Earlier::Nothing << int(Signer::Nobody) << qint64(0) << 30 * Day << nothing << NotSigned;
    QTest::newRow("signature by another key")
        << Earlier::Nothing << int(Signer::Stranger) << qint64(0) << 30 * Day << nothing << NotSigned;
    QTest::newRow("signature not fitting its text")
        << Earlier::Nothing << key << qint64(0) << 30 * Day << int(Tamper::Signature) << NotSigned;
    QTest::newRow("next key not yet named")
        << Earlier::Nothing << int(Signer::NextKey) << qint64(0) << 30 * Day << nothing << NotSigned;
    QTest::newRow("serial lower than seen (rollback)")
        << Earlier::HigherSerial << key << qint64(0) << 30 * Day << nothing << Rollback;
    // A serial equal to the highest one seen passes. The offset of 100 must therefore match the
    // serial that the earlier run used.
    QTest::newRow("serial as high as seen")
        << Earlier::HigherSerial << key << qint64(100) << 30 * Day << nothing << QString();
    // The signing is the same as in the rollback row but should pass, because a refused signature
    // must not raise the remembered serial.
    QTest::newRow("refused signature raises no serial")
        << Earlier::RefusedHigherSerial << key << qint64(0) << 30 * Day << nothing << QString();
    // Ten minutes past the expiry is refused while one minute, two rows below, is accepted, so the
    // tolerated skew has to lie between them.
    QTest::newRow("expired") << Earlier::Nothing << key << qint64(0) << qint64(-10 * 60) << nothing << Expired;
    QTest::newRow("expired a day ago") << Earlier::Nothing << key << qint64(0) << -Day << nothing << Expired;
    QTest::newRow("expired within the clock skew")
        << Earlier::Nothing << key << qint64(0) << qint64(-60) << nothing << QString();
    QTest::newRow("future-dated within the skew")
        << Earlier::Nothing << key << qint64(2 * 60) << 30 * Day << nothing << QString();
    // A serial a whole day ahead is still expected to pass: being in the future is no reason for
    // refusal.
    QTest::newRow("future-dated beyond the skew")
        << Earlier::Nothing << key << Day << 400 * Day << nothing << QString();
    QTest::newRow("next key adopted")
        << Earlier::NamedNextKey << int(Signer::NextKey) << qint64(0) << 30 * Day << nothing << QString();
    QTest::newRow("server key still trusted after rotation")
        << Earlier::NamedNextKey << key << qint64(0) << 30 * Day << nothing << QString();
}

SignedServer::Signing signing(SignedServer::Signer signer, quint64 baseSerial, qint64 serialOffset, qint64 expiresIn)
{
    SignedServer::Signing made;
    made.signer = signer;
    // The sum is unsigned and wraps, so a negative offset works too: 1000 with -1 gives 999.
    made.serial = baseSerial + serialOffset;
    made.expires = SignedServer::now().addSecs(expiresIn);
    return made;
}

// A failed QVERIFY returns from this function only, so the caller has to check
// QTest::currentTestFailed() before going on.
void renew(HttpTestServer &server, std::unique_ptr<QTemporaryDir> &work, std::unique_ptr<SignedServer> &signedServer,
           quint64 &baseSerial)
{
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
    signedServer = std::make_unique<SignedServer>(work->path());
    QVERIFY(signedServer->makeKeys());
    QVERIFY(signedServer->publishAndInstall());
    server.setRoot(signedServer->serverRoot());
    server.clearResponses();
    server.clearRequests();
    TestProfile::clearSettings();
    // A higher serial remembered from the previous case could otherwise turn a valid row into a
    // rollback.
    QVERIFY(QDir(SignatureMemory::defaultFolder()).removeRecursively());
    baseSerial = quint64(SignedServer::now().toSecsSinceEpoch());
}

} // namespace SignedCases
