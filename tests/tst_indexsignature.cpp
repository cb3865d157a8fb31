/*
 * Checks the signature text for a set of index files, and the public and secret key texts behind
 * it. The known Ed25519 vector is written as a secret key file and loaded as the first key, and a
 * second key is generated beside it in one temporary folder. initTestCase has to come first,
 * because it fills the shared keys and the one valid text. The refusal tests then change one thing
 * in a copy of that text and expect parse or isSignedBy to reject it, while the round trip goes
 * from an object to its text and back.
 */
#include "indexsignature.h"
#include "testprofile.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The SHA-256 of no bytes at all, which is the right hash for the sample entry of size 0.
const QByteArray EmptySha256 =
    QByteArray::fromHex("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

// The first test vector of RFC 8032 (Ed25519, empty message).
const QByteArray VectorSeed = QByteArray::fromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60");
const QByteArray VectorPublic = QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
const QByteArray VectorSignature = QByteArray::fromHex(
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46b"
    "d25bf5f0595bbe24655141438e7a100b");

// A new random key pair, loaded back from its file. A failure ends the program with qFatal, since
// QVERIFY returns without a value and cannot be used in a function that has a result.
SecretKey generatedKey(const QTemporaryDir &dir, const QString &name)
{
    QString problem;
    const QString path = dir.filePath(name);
    if (!SecretKey::generate(path, &problem))
        qFatal("cannot make a key: %s", qPrintable(problem));
    const std::optional<SecretKey> key = SecretKey::load(path, &problem);
    if (!key)
        qFatal("cannot load a key: %s", qPrintable(problem));
    return *key;
}

// The key of the test vector, as its file: a key whose texts are the same on every run.
QString writeVectorKey(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("vector"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // One line of three parts with single spaces between them: the format word, the key id in hex
    // and the seed in base64. The id has to belong to the seed, or load refuses the file.
    // Returning destroys the QFile, which flushes and closes it before the path is read.
    file.write("vireo-secret1 " + PublicKey::fromRaw(VectorPublic)->idText().toLatin1() + ' '
               + VectorSeed.toBase64() + '\n');
    return path;
}

// The content is fixed so that the malformed rows can search for known pieces of its text.
// signWith comes last because it signs the fields as they are at that moment; keyId is not set
// here, yet the round trip expects the signing key's id in it.
IndexSignature sample(const SecretKey &key, const QString &nextKey = QString())
{
    IndexSignature signature;
    // Read as seconds since 1970 this is 2026-12-21 17:44:40 UTC, exactly 30 days before the
    // expiry below.
    signature.serial = 1797875080;
    signature.expires = QDateTime(QDate(2027, 1, 20), QTime(17, 44, 40), Qt::UTC);
    // An ordinary entry, an empty file, and a name with spaces and letters outside ASCII. The byte
    // 0x11 repeated 32 times is written as 64 digits 1, which is why a row can look for "1111
    // 102".
    signature.files = {{QStringLiteral("vireo-indexes.idx"), 102, QByteArray(32, '\x11')},
                       {QStringLiteral("vireo-indexes-for-delete.idx"), 0, EmptySha256},
                       {QStringLiteral("Ünïcode name with spaces.dat"), 4, QByteArray(32, '\xfe')}};
    signature.nextKey = nextKey;
    signature.signWith(key);
    return signature;
}

} // namespace

class TestIndexSignature : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signsAndVerifiesLikeEd25519();
    void keyFileHoldsTheSeed();
    void roundTripKeepsEveryField();
    void roundTripKeepsEveryField_data();
    void malformedTextsAreRefused();
    void malformedTextsAreRefused_data();
    void onlyTheRightKeyVerifies();
    void everyChangedByteIsRefused();
    void publicKeyLines();
    void publicKeyLines_data();
    void damagedSecretKeyIsRefused();
    void damagedSecretKeyIsRefused_data();
    void generateWritesNothingOverAnExistingFile();
    void generateWritesNothingOverAnExistingFile_data();

private:
    QTemporaryDir keys;
    std::optional<SecretKey> first;
    std::optional<SecretKey> second;
    QByteArray validText;
};

// When a check fails here, Qt Test runs none of the test functions, so they can rely on both keys
// and on validText.
void TestIndexSignature::initTestCase()
{
    QVERIFY(keys.isValid());
    QString problem;
    first = SecretKey::load(writeVectorKey(keys), &problem);
    QVERIFY2(first, qPrintable(problem));
    second = generatedKey(keys, QStringLiteral("second"));
    validText = sample(*first, second->publicKey().line()).toText();
    // Without this, the refusal tests could pass merely because the starting text was already bad.
    QVERIFY(IndexSignature::parse(validText));
}

// A known answer: the same bytes as every other Ed25519 implementation, not merely consistent
// with itself.
void TestIndexSignature::signsAndVerifiesLikeEd25519()
{
    const std::optional<PublicKey> key = PublicKey::fromRaw(VectorPublic);
    QVERIFY(key);
    QVERIFY(key->verify(QByteArray(), VectorSignature));
    QVERIFY(!key->verify(QByteArrayLiteral("x"), VectorSignature));
    QByteArray damaged = VectorSignature;
    damaged[10] = char(damaged[10] ^ 1);
    QVERIFY(!key->verify(QByteArray(), damaged));
    QVERIFY(!key->verify(QByteArray(), VectorSignature.left(63)));
}

// The secret file holds the seed and an id but not the public key, so load has to derive that.
// Ed25519 signing uses no random input, so the signature can be compared byte for byte.
void TestIndexSignature::keyFileHoldsTheSeed()
{
    const std::optional<PublicKey> expected = PublicKey::fromRaw(VectorPublic);
    QString problem;
    const std::optional<SecretKey> key = SecretKey::load(writeVectorKey(keys), &problem);
    QVERIFY2(key, qPrintable(problem));
    QVERIFY(key->publicKey() == *expected);
    QCOMPARE(key->sign(QByteArray()).toHex(), VectorSignature.toHex());
    // The id is the first 8 bytes of the SHA-256 of the raw public key, 16 hex digits as text.
    QCOMPARE(key->publicKey().id(), QCryptographicHash::hash(VectorPublic, QCryptographicHash::Sha256).left(8));
}

void TestIndexSignature::roundTripKeepsEveryField_data()
{
    QTest::addColumn<bool>("withNextKey");
    QTest::newRow("with a next key") << true;
    QTest::newRow("without") << false;
}

void TestIndexSignature::roundTripKeepsEveryField()
{
    QFETCH(bool, withNextKey);
    const IndexSignature written = sample(*first, withNextKey ? second->publicKey().line() : QString());
    const QByteArray text = written.toText();
    // The signed part is the exact beginning of the text and the signature line is all that
    // follows. everyChangedByteIsRefused depends on this when it uses offsets in one as offsets in
    // the other.
    QVERIFY(text.startsWith(written.signedPart()));
    QCOMPARE(text.mid(written.signedPart().size()), "signature " + written.signature.toBase64() + '\n');

    const std::optional<IndexSignature> read = IndexSignature::parse(text);
    QVERIFY(read);
    QCOMPARE(read->version, 1);
    QCOMPARE(read->keyId, first->publicKey().id());
    QCOMPARE(read->serial, written.serial);
    QCOMPARE(read->expires, written.expires);
    // Comparing two QDateTime values compares moments, whatever their time zones, so UTC needs a
    // check of its own.
    QCOMPARE(read->expires.timeSpec(), Qt::UTC);
    QCOMPARE(read->nextKey, written.nextKey);
    QCOMPARE(read->signature, written.signature);
    QCOMPARE(read->files.size(), written.files.size());
    for (const IndexSignature::Entry &entry : written.files) {
        // Looked up by name, so the loop says nothing about the order of entries; comparing the
        // whole text at the end does.
        const IndexSignature::Entry *found = read->file(entry.name);
        QVERIFY2(found, qPrintable(entry.name));
        QCOMPARE(found->size, entry.size);
        QCOMPARE(found->sha256, entry.sha256);
    }
    QVERIFY(!read->file(QStringLiteral("mtl.dat")));
    QVERIFY(read->isSignedBy(first->publicKey()));
    QCOMPARE(read->toText(), text);
}

// Each row changes one thing in an otherwise valid, signed text.
void TestIndexSignature::malformedTextsAreRefused_data()
{
    // Only the first occurrence of "from" is replaced, so it must be long or special enough to hit
    // the intended place first.
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");

    const QByteArray signatureLine = validText.mid(validText.indexOf("signature "));
    // The newline in the search keeps it from matching inside "next-key ", and the + 1 skips it
    // again. The 20 characters are "key " and the 16 digits of the id.
    const QByteArray keyLine = validText.mid(validText.indexOf("\nkey ") + 1, 20);
    // This runs to the end of the text, so it holds the next-key line and the signature line
    // together.
    const QByteArray nextKeyLine = validText.mid(validText.indexOf("next-key "));
    QTest::newRow("empty") << validText << QByteArray();
    // In base64 a signature of 64 bytes ends in two padding signs and a key of 32 bytes in one, so
    // this matches the signature line alone.
    QTest::newRow("no newline at the end") << QByteArray("==\n") << QByteArray("==");
    QTest::newRow("CR LF line ends") << QByteArray("\n") << QByteArray("\r\n");
    QTest::newRow("a blank line") << QByteArray("\nserial") << QByteArray("\n\nserial");
    QTest::newRow("a newer version") << QByteArray("vireo-signature 1") << QByteArray("vireo-signature 2");
    QTest::newRow("version zero-padded") << QByteArray("vireo-signature 1") << QByteArray("vireo-signature 01");
    QTest::newRow("no header") << QByteArray("vireo-signature 1\n") << QByteArray();
    QTest::newRow("key id short") << keyLine << keyLine.chopped(1);
    QTest::newRow("key id upper case") << keyLine << keyLine.toUpper().replace("KEY", "key");
    QTest::newRow("key missing") << keyLine + '\n' << QByteArray();
    QTest::newRow("serial zero-padded") << QByteArray("serial 1") << QByteArray("serial 01");
    QTest::newRow("serial signed") << QByteArray("serial 1") << QByteArray("serial +1");
    QTest::newRow("serial negative") << QByteArray("serial 1797875080") << QByteArray("serial -1");
    // This is 2 to the power of 64, one more than an unsigned 64-bit number can hold.
    QTest::newRow("serial past 64 bits") << QByteArray("serial 1797875080") << QByteArray("serial 18446744073709551616");
    QTest::newRow("serial before key") << keyLine + "\nserial 1797875080\n"
                                       << "serial 1797875080\n" + keyLine + '\n';
    QTest::newRow("expiry with a fraction") << QByteArray("17:44:40Z") << QByteArray("17:44:40.000Z");
    QTest::newRow("expiry with an offset") << QByteArray("17:44:40Z") << QByteArray("17:44:40+00:00");
    QTest::newRow("expiry without zone") << QByteArray("17:44:40Z") << QByteArray("17:44:40");
    QTest::newRow("expiry not a day") << QByteArray("2027-01-20") << QByteArray("2027-02-30");
    QTest::newRow("expiry with a space") << QByteArray("2027-01-20T") << QByteArray("2027-01-20 ");
    QTest::newRow("hash short") << QByteArray("1111 102") << QByteArray("111 102");
    QTest::newRow("hash upper case") << QByteArray("e3b0c442") << QByteArray("E3B0C442");
    QTest::newRow("size negative") << QByteArray(" 102 ") << QByteArray(" -102 ");
    QTest::newRow("size zero-padded") << QByteArray(" 102 ") << QByteArray(" 0102 ");
    QTest::newRow("size not a number") << QByteArray(" 102 ") << QByteArray(" 1o2 ");
    QTest::newRow("size missing") << QByteArray(" 102 vireo") << QByteArray(" vireo");
    QTest::newRow("two spaces before the name") << QByteArray(" 102 ") << QByteArray(" 102  ");
    QTest::newRow("name ending in a space") << QByteArray("vireo-indexes.idx") << QByteArray("vireo-indexes.idx ");
    QTest::newRow("name empty") << QByteArray(" 102 vireo-indexes.idx") << QByteArray(" 102 ");
    QTest::newRow("name with a tab") << QByteArray("with spaces") << QByteArray("with\tspaces");
    // Ü is the two bytes C3 9C in UTF-8; here C3 is followed by a plain letter, which is no valid
    // sequence.
    QTest::newRow("name not UTF-8") << QByteArray("\xc3\x9cn") << QByteArray("\xc3n");
    QTest::newRow("name twice") << QByteArray("vireo-indexes-for-delete.idx") << QByteArray("vireo-indexes.idx");
    QTest::newRow("unknown field") << QByteArray("\nnext-key") << QByteArray("\ncomment hello\nnext-key");
    // The id starts after "next-key " (9 characters) and "vireo-key1 " (11), so position 29 is its
    // tenth digit. The second key is random and the digit not known beforehand: a 0 becomes 1 and
    // any other digit becomes 0, which is a change in either case.
    QTest::newRow("next key of another id") << nextKeyLine.left(30) << nextKeyLine.left(29) + (nextKeyLine.at(29) == '0' ? '1' : '0');
    QTest::newRow("next key not a key") << nextKeyLine.left(nextKeyLine.indexOf('\n'))
                                        << QByteArray("next-key somebody");
    QTest::newRow("next key after the signature") << nextKeyLine << signatureLine + nextKeyLine.left(nextKeyLine.indexOf('\n') + 1);
    QTest::newRow("signature missing") << signatureLine << QByteArray();
    QTest::newRow("signature short") << signatureLine << "signature " + QByteArray(63, 'x').toBase64() + '\n';
    QTest::newRow("signature not base64") << QByteArray("==\n") << QByteArray("=!\n");
    QTest::newRow("signature unpadded") << QByteArray("==\n") << QByteArray("\n");
    QTest::newRow("signature twice") << signatureLine << signatureLine + signatureLine;
    QTest::newRow("a line after the signature") << signatureLine << signatureLine + "file x\n";
    QTest::newRow("over 1 MiB") << QByteArray(" 102 vireo-indexes.idx")
                                << " 102 vireo-indexes.idx" + QByteArray(IndexSignature::MaxTextSize, 'x');
}

// parse gets no key, so a refusal here is about the form of the text and not about the signature
// no longer matching.
void TestIndexSignature::malformedTextsAreRefused()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    // This check and the one after the replacement guard the rows themselves: a piece that is not
    // found, or a change that changes nothing, fails.
    QVERIFY2(validText.contains(from), from.constData());
    QByteArray text = validText;
    text.replace(text.indexOf(from), from.size(), to);
    QVERIFY(text != validText);
    QVERIFY(!IndexSignature::parse(text));
}

void TestIndexSignature::onlyTheRightKeyVerifies()
{
    const IndexSignature signature = sample(*first);
    QVERIFY(signature.isSignedBy(first->publicKey()));
    QVERIFY(!signature.isSignedBy(second->publicKey()));

    // Signed by the first key but naming the second: the id is part of what must agree.
    IndexSignature misnamed = signature;
    misnamed.keyId = second->publicKey().id();
    QVERIFY(!misnamed.isSignedBy(first->publicKey()));
    QVERIFY(!misnamed.isSignedBy(second->publicKey()));

    IndexSignature unsignedCopy = signature;
    unsignedCopy.signature.clear();
    QVERIFY(!unsignedCopy.isSignedBy(first->publicKey()));
}

// Whatever byte of the signed part is changed, the text is either no signature file or one that
// its key no longer vouches for.
void TestIndexSignature::everyChangedByteIsRefused()
{
    const std::optional<IndexSignature> valid = IndexSignature::parse(validText);
    const int signedSize = valid->signedPart().size();
    for (int at = 0; at < signedSize; ++at) {
        QByteArray text = validText;
        // Flipping the lowest bit can lead to either outcome: the last digit of the serial turns
        // 1797875080 into 1797875081, still a well-formed number but not the signed one, while a
        // newline (0x0A) becomes 0x0B and runs two lines together.
        text[at] = char(text.at(at) ^ 0x01);
        const std::optional<IndexSignature> changed = IndexSignature::parse(text);
        QVERIFY2(!changed || !changed->isSignedBy(first->publicKey()), qPrintable(QString::number(at)));
    }
}

void TestIndexSignature::publicKeyLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");

    const std::optional<PublicKey> key = PublicKey::fromRaw(VectorPublic);
    const QString id = key->idText();
    const QString base64 = QString::fromLatin1(VectorPublic.toBase64());
    QTest::newRow("as written") << key->line() << true;
    QTest::newRow("pasted with white space around") << "  " + key->line() + " \n" << true;
    QTest::newRow("another format") << "vireo-key2 " + id + ' ' + base64 << false;
    QTest::newRow("id of another key") << "vireo-key1 " + PublicKey::fromRaw(QByteArray(32, 'k'))->idText() + ' ' + base64 << false;
    QTest::newRow("id upper case") << "vireo-key1 " + id.toUpper() + ' ' + base64 << false;
    QTest::newRow("key short") << "vireo-key1 " + id + ' ' + QString::fromLatin1(VectorPublic.left(31).toBase64()) << false;
    QTest::newRow("key unpadded") << "vireo-key1 " + id + ' ' + base64.chopped(1) << false;
    QTest::newRow("two spaces") << "vireo-key1  " + id + ' ' + base64 << false;
    QTest::newRow("a comment after it") << key->line() + " mine" << false;
    QTest::newRow("the secret line") << "vireo-secret1 " + id + ' ' + QString::fromLatin1(VectorSeed.toBase64()) << false;
    QTest::newRow("empty") << QString() << false;
}

void TestIndexSignature::publicKeyLines()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    const std::optional<PublicKey> key = PublicKey::fromLine(line);
    QCOMPARE(bool(key), valid);
    if (valid) {
        QCOMPARE(key->raw(), VectorPublic);
        // line() writes the key anew in its one form, so it equals the input only after trimming.
        QCOMPARE(key->line(), line.trimmed());
        QCOMPARE(key->idText(), QString::fromLatin1(key->id().toHex()));
    }
}

void TestIndexSignature::damagedSecretKeyIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    const QByteArray id = PublicKey::fromRaw(VectorPublic)->idText().toLatin1();
    QTest::newRow("the public line") << PublicKey::fromRaw(VectorPublic)->line().toLatin1() + '\n';
    // The id is well formed, 16 hex digits, but does not belong to the seed.
    QTest::newRow("id of another key") << "vireo-secret1 0123456789abcdef " + VectorSeed.toBase64() + '\n';
    QTest::newRow("seed short") << "vireo-secret1 " + id + ' ' + VectorSeed.left(31).toBase64() + '\n';
    QTest::newRow("seed not base64") << "vireo-secret1 " + id + " !!!!\n";
    QTest::newRow("empty") << QByteArray();
}

void TestIndexSignature::damagedSecretKeyIsRefused()
{
    QFETCH(QByteArray, content);
    const QString path = keys.filePath(QStringLiteral("damaged"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    QString problem;
    QVERIFY(!SecretKey::load(path, &problem));
    QVERIFY2(problem.contains(path), qPrintable(problem));
    // The reason never quotes the file: it may hold the secret.
    QVERIFY2(!problem.contains(QString::fromLatin1(VectorSeed.toBase64())), qPrintable(problem));
}

void TestIndexSignature::generateWritesNothingOverAnExistingFile_data()
{
    QTest::addColumn<QString>("existing");
    QTest::newRow("the secret key") << QString();
    QTest::newRow("the public key") << QStringLiteral(".pub");
}

// Either file of the pair stands in the way of both: with key.pub present, key must not be written
// either. A folder of its own lets the test list everything in it.
void TestIndexSignature::generateWritesNothingOverAnExistingFile()
{
    QFETCH(QString, existing);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("key"));
    QFile earlier(path + existing);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    QString problem;
    QVERIFY(!SecretKey::generate(path, &problem));
    QVERIFY2(problem.contains(path + existing), qPrintable(problem));
    // Hidden files count too, so half a pair or a leftover temporary file would show up.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"key" + existing});
    QFile kept(path + existing);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier"));
}

VIREO_TEST_MAIN(TestIndexSignature)
#include "tst_indexsignature.moc"
