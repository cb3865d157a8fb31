/*
 * Runs the publishing tool as a separate process and judges it from outside, by its exit code, its
 * output and the files it leaves. Before each test function and each data row, init makes a new
 * temporary folder with two models in a server folder and a key pair beside it, so no test sees
 * what another published. Most tests publish through publishSigned and then read the signature and
 * the public key back as objects. Exit code 1 is expected for keys that cannot be read or written,
 * and 2 for a wrong command line.
 */
#include "collectionfixture.h"
#include "indexsignature.h"
#include "testprofile.h"
#include "toolreport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using CollectionFixture::readFile;
using CollectionFixture::writeFile;

namespace {

const QString IndexName = QStringLiteral("vireo-indexes.idx");
const QString DeleteIndexName = QStringLiteral("vireo-indexes-for-delete.idx");
const QString SignatureName = QString::fromLatin1(IndexSignature::FileName);
constexpr qint64 SecondsPerDay = 24 * 60 * 60;

// An exit code of -1 means the tool did not start, crashed or ran out of time. It differs from 0,
// 1 and 2, the codes the tests expect, so such a run fails a check on the code.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString report;
};

// waitForFinished is also false when the tool could not be started. After 30 seconds the run is
// given up, and the QProcess destructor kills a process that is still running.
Run runTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(VIREO_PUBLISH_EXECUTABLE), arguments);
    Run run;
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit) {
        run.report = ToolReport::of(tool);
        return run;
    }
    run.report = ToolReport::of(tool);
    run.exitCode = tool.exitCode();
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    return run;
}

// Only the permission bits: a plain file with st_mode 0100600 gives 0600. When stat fails the
// result is -1, all bits set, which no masked mode can equal.
mode_t modeOf(const QString &path)
{
    struct stat info;
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
}

std::optional<IndexSignature> signatureIn(const QString &folder)
{
    return IndexSignature::parse(readFile(folder + '/' + SignatureName));
}

std::optional<PublicKey> publicKeyIn(const QString &pubFile)
{
    return PublicKey::fromLine(QString::fromLatin1(readFile(pubFile)));
}

} // namespace

class TestPublishSign : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newKeyWritesAPairOnlyItsOwnerReads();
    void newKeyNeverWritesOverAFile();
    void newKeyNeverWritesOverAFile_data();
    void signatureCoversThePublishedFiles();
    void signatureCoversThePublishedFiles_data();
    void serialGrowsWithEveryPublication();
    void serialFollowsAnEarlierOneFromTheFuture();
    void nextKeyIsSigned();
    void validDaysSetTheExpiry();
    void validDaysSetTheExpiry_data();
    void badKeysChangeNothing();
    void badKeysChangeNothing_data();
    void wrongCommandLines();
    void wrongCommandLines_data();
    void withoutSignTheSignatureIsLeftAlone();
    void helpExplainsSigning();

private:
    // Publishes the server folder signed with the key; the run's report when it failed.
    QString publishSigned(const QStringList &extra = {});
    QString makeKey(const QString &name);

    // Behind a pointer so that init can replace it; the folder of the test before is deleted with
    // its old object.
    std::unique_ptr<QTemporaryDir> dir;
    QString server;
    // Path of the secret key; its public half is at the same path with .pub added.
    QString key;
};

void TestPublishSign::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    server = dir->filePath(QStringLiteral("server"));
    QVERIFY(writeFile(server + "/B737/a.obj", "model"));
    QVERIFY(writeFile(server + "/A320/b.obj", "another model"));
    key = dir->filePath(QStringLiteral("server.key"));
    const QString made = makeKey(QStringLiteral("server.key"));
    QVERIFY2(made.isEmpty(), qPrintable(made));
}

QString TestPublishSign::makeKey(const QString &name)
{
    const Run run = runTool({QStringLiteral("--new-key"), dir->filePath(name)});
    return run.exitCode == 0 ? QString() : run.report;
}

// Anything on the error output counts as a failure too, even when the exit code is 0, so a warning
// is not overlooked.
QString TestPublishSign::publishSigned(const QStringList &extra)
{
    const Run run = runTool(QStringList{QStringLiteral("--quiet"), QStringLiteral("--sign"), key} + extra
                            + QStringList{server});
    return run.exitCode == 0 && run.err.isEmpty() ? QString() : run.report;
}

// Made with a umask that would leave any file open to everyone: the secret key is closed from
// its creation on, not closed afterwards.
void TestPublishSign::newKeyWritesAPairOnlyItsOwnerReads()
{
    // The umask belongs to the whole process and the tool inherits it. With 0, a file created with
    // mode 0666 would keep it, so the 0600 below can come only from the tool itself. The guard
    // puts the old mask back even when a check returns early.
    const mode_t earlier = umask(0);
    const auto restore = qScopeGuard([earlier] { umask(earlier); });
    const QString path = dir->filePath(QStringLiteral("new.key"));
    const Run run = runTool({QStringLiteral("--new-key"), path});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report));

    QCOMPARE(modeOf(path), mode_t(0600));
    const std::optional<PublicKey> published = publicKeyIn(path + ".pub");
    QVERIFY(published);
    QCOMPARE(readFile(path + ".pub"), published->line().toLatin1() + '\n');
    QCOMPARE(run.out, readFile(path + ".pub"));
    QString problem;
    const std::optional<SecretKey> secret = SecretKey::load(path, &problem);
    QVERIFY2(secret, qPrintable(problem));
    QVERIFY(secret->publicKey() == *published);
    // Nothing of the secret file is ever shown.
    const QByteArray seed = readFile(path).split(' ').value(2).trimmed();
    // The seed is the third part of the line. value(2) gives an empty array when there are fewer
    // parts, so a changed file format is noticed here.
    QVERIFY(!seed.isEmpty());
    QVERIFY(!run.out.contains(seed) && !run.err.contains(seed));

    const std::optional<PublicKey> other = publicKeyIn(key + ".pub");
    QVERIFY(other && *other != *published);
}

void TestPublishSign::newKeyNeverWritesOverAFile_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("asLink");
    QTest::newRow("the secret key") << QString() << false;
    QTest::newRow("the public key") << QStringLiteral(".pub") << false;
    // QFileInfo::exists follows links and says no for this one, so a tool that asked only that
    // could write through the link and create the file it names.
    QTest::newRow("a link to nowhere at the secret key") << QString() << true;
}

void TestPublishSign::newKeyNeverWritesOverAFile()
{
    QFETCH(QString, existing);
    QFETCH(bool, asLink);
    const QString path = dir->filePath(QStringLiteral("again.key"));
    if (asLink)
        QVERIFY(QFile::link(dir->filePath(QStringLiteral("nowhere")), path + existing));
    else
        QVERIFY(writeFile(path + existing, "earlier"));

    const Run run = runTool({QStringLiteral("--new-key"), path});
    QVERIFY2(run.exitCode == 1, qPrintable(run.report));
    QVERIFY2(run.err.contains((path + existing).toUtf8()), run.err.constData());
    QVERIFY(run.out.isEmpty());
    QVERIFY(QFileInfo(path + existing).isSymLink() == asLink);
    if (!asLink)
        QCOMPARE(readFile(path + existing), QByteArray("earlier"));
    QVERIFY(!QFileInfo::exists(dir->filePath(QStringLiteral("nowhere"))));
    // The other file of the pair: for the row with .pub it is the secret key. A refused run must
    // not leave half a pair, and isSymLink is asked as well because exists is false for a link to
    // nothing.
    const QString other = existing.isEmpty() ? path + ".pub" : path;
    QVERIFY(!QFileInfo::exists(other) && !QFileInfo(other).isSymLink());
}

void TestPublishSign::signatureCoversThePublishedFiles_data()
{
    QTest::addColumn<QStringList>("dataFiles");
    QTest::newRow("every plugin data file") << QStringList{"mtl.dat", "Doc8643.txt", "related.txt"};
    QTest::newRow("some of them") << QStringList{"mtl.dat"};
    QTest::newRow("none") << QStringList();
}

void TestPublishSign::signatureCoversThePublishedFiles()
{
    QFETCH(QStringList, dataFiles);
    for (const QString &name : dataFiles)
        QVERIFY(writeFile(server + '/' + name, "data of " + name.toUtf8()));
    // The tool reads the clock at some moment between these two readings, so with no earlier
    // signature the serial has to lie between them, both ends included.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QString failure = publishSigned();
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    const std::optional<IndexSignature> signature = signatureIn(server);
    QVERIFY(signature);
    QVERIFY(signature->isSignedBy(*publicKeyIn(key + ".pub")));
    QVERIFY(signature->nextKey.isEmpty());
    QVERIFY(signature->serial >= quint64(before) && signature->serial <= quint64(after));
    // Both index files are covered in every row, even with no data file at all. Equal counts and
    // each name found together mean that nothing else is listed.
    const QStringList covered = QStringList{IndexName, DeleteIndexName} + dataFiles;
    QCOMPARE(signature->files.size(), covered.size());
    for (const QString &name : covered) {
        const IndexSignature::Entry *entry = signature->file(name);
        QVERIFY2(entry, qPrintable(name));
        const QByteArray content = readFile(server + '/' + name);
        QCOMPARE(entry->size, qint64(content.size()));
        QCOMPARE(entry->sha256.toHex(), QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    }
    QVERIFY(signature->file(IndexName)->size > 0);
    // Written in one rename: no temporary file is left beside it.
    QStringList expected = QStringList{"A320", "B737", SignatureName} + covered;
    // entryList has an order of its own, so both lists are sorted alike before they are compared.
    expected.sort();
    QStringList found = QDir(server).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    found.sort();
    QCOMPARE(found, expected);
}

// Published again (within the same second as well), the serial grows; the signature file from
// the first run is a file of the server's own, not listed and not warned about.
void TestPublishSign::serialGrowsWithEveryPublication()
{
    QString failure = publishSigned();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const quint64 first = signatureIn(server)->serial;
    QVERIFY(writeFile(server + "/B737/c.obj", "one more"));
    // When this run falls in the same second as the first, the clock alone would give the same
    // serial again, say 1000 and 1000; the second has to be at least 1001.
    failure = publishSigned({QStringLiteral("--previous"), server + '/' + IndexName});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    const std::optional<IndexSignature> second = signatureIn(server);
    QVERIFY(second);
    QVERIFY2(second->serial > first, qPrintable(QStringLiteral("%1 then %2").arg(first).arg(second->serial)));
    QVERIFY(!readFile(server + '/' + IndexName).contains(SignatureName.toUtf8()));
    QCOMPARE(second->file(IndexName)->size, qint64(readFile(server + '/' + IndexName).size()));
}

// The clock went back since the last publication: the serial still grows, by one.
void TestPublishSign::serialFollowsAnEarlierOneFromTheFuture()
{
    const QString failure = publishSigned();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    std::optional<IndexSignature> future = signatureIn(server);
    // 400 days are 34560000 seconds, far ahead of the clock of the next run.
    future->serial = quint64(QDateTime::currentSecsSinceEpoch()) + 400 * SecondsPerDay;
    QString problem;
    // The serial is part of what is signed, so the changed file needs a new signature to be valid
    // again.
    future->signWith(*SecretKey::load(key, &problem));
    QVERIFY(writeFile(server + '/' + SignatureName, future->toText()));

    const QString again = publishSigned();
    QVERIFY2(again.isEmpty(), qPrintable(again));
    // The result has to follow from the file found in the folder: the current time would be
    // smaller.
    QCOMPARE(signatureIn(server)->serial, future->serial + 1);
}

void TestPublishSign::nextKeyIsSigned()
{
    const QString made = makeKey(QStringLiteral("next.key"));
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const QString failure = publishSigned({QStringLiteral("--next-key"), dir->filePath(QStringLiteral("next.key.pub"))});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    const std::optional<IndexSignature> signature = signatureIn(server);
    QVERIFY(signature);
    const std::optional<PublicKey> next = publicKeyIn(dir->filePath(QStringLiteral("next.key.pub")));
    QCOMPARE(signature->nextKey, next->line());
    // Signed by the current key, and the next key line is part of what is signed.
    QVERIFY(signature->isSignedBy(*publicKeyIn(key + ".pub")));
    QVERIFY(!signature->isSignedBy(*next));
    QVERIFY(signature->signedPart().contains("next-key " + next->line().toLatin1() + '\n'));
}

void TestPublishSign::validDaysSetTheExpiry_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("days");
    QTest::newRow("default") << QStringList() << 30;
    QTest::newRow("one day") << QStringList{"--valid-days", "1"} << 1;
    // The largest number of days accepted; 3651 is among the wrong command lines.
    QTest::newRow("ten years") << QStringList{"--valid-days", "3650"} << 3650;
}

void TestPublishSign::validDaysSetTheExpiry()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, days);
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QString failure = publishSigned(arguments);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    const std::optional<IndexSignature> signature = signatureIn(server);
    QVERIFY(signature);
    // For one day the expiry lies from before + 86400 to after + 86400, a range as wide as the run
    // took.
    const qint64 expires = signature->expires.toSecsSinceEpoch();
    QVERIFY2(expires >= before + days * SecondsPerDay && expires <= after + days * SecondsPerDay,
             qPrintable(signature->expires.toString(Qt::ISODate)));
}

// A key that cannot be read stops the run before anything is written.
void TestPublishSign::badKeysChangeNothing_data()
{
    QTest::addColumn<QString>("signWith");
    QTest::addColumn<QString>("nextKey");
    QTest::newRow("no secret key") << "missing.key" << QString();
    QTest::newRow("the public key as the secret") << "server.key.pub" << QString();
    QTest::newRow("next key missing") << "server.key" << "missing.pub";
    QTest::newRow("the secret as the next key") << "server.key" << "server.key";
}

void TestPublishSign::badKeysChangeNothing()
{
    QFETCH(QString, signWith);
    QFETCH(QString, nextKey);
    QStringList arguments{QStringLiteral("--quiet"), QStringLiteral("--sign"), dir->filePath(signWith)};
    if (!nextKey.isEmpty())
        arguments << QStringLiteral("--next-key") << dir->filePath(nextKey);
    const QMap<QString, QByteArray> before = CollectionFixture::snapshot(server);

    const Run run = runTool(arguments + QStringList{server});
    QVERIFY2(run.exitCode == 1, qPrintable(run.report));
    // Each row has one bad file, and the error has to name it: the next key when the row gives
    // one, else the signing key.
    QVERIFY2(run.err.contains(dir->filePath(nextKey.isEmpty() ? signWith : nextKey).toUtf8()), run.err.constData());
    QCOMPARE(CollectionFixture::snapshot(server), before);
    // The seed must not appear in the error, in particular when the secret file itself was given
    // as the next key.
    QVERIFY(!run.err.contains(readFile(key).split(' ').value(2).trimmed()));
}

void TestPublishSign::wrongCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("valid days without a key") << QStringList{"--valid-days", "3"};
    QTest::newRow("next key without a key") << QStringList{"--next-key", "x.pub"};
    QTest::newRow("valid days zero") << QStringList{"--sign", "server.key", "--valid-days", "0"};
    QTest::newRow("valid days negative") << QStringList{"--sign", "server.key", "--valid-days", "-2"};
    QTest::newRow("valid days over ten years") << QStringList{"--sign", "server.key", "--valid-days", "3651"};
    QTest::newRow("valid days not a number") << QStringList{"--sign", "server.key", "--valid-days", "week"};
    // The test adds the server folder, so the tool is asked to make a key and given a folder to
    // publish at once.
    QTest::newRow("a new key and a folder") << QStringList{"--new-key", "other.key"};
}

void TestPublishSign::wrongCommandLines()
{
    QFETCH(QStringList, arguments);
    // Names ending in .key become paths in the temporary folder: server.key is then a real key, so
    // only the option under test is wrong, and other.key is where the last check looks. x.pub
    // stays as it is.
    for (QString &argument : arguments)
        if (argument.endsWith(QLatin1String(".key")))
            argument = dir->filePath(argument);
    const Run run = runTool(arguments + QStringList{server});
    QVERIFY2(run.exitCode == 2, qPrintable(run.report));
    QVERIFY(!QFileInfo::exists(server + '/' + IndexName));
    QVERIFY(!QFileInfo::exists(dir->filePath(QStringLiteral("other.key"))));
}

void TestPublishSign::withoutSignTheSignatureIsLeftAlone()
{
    // First with no signature in the folder: a plain run must not create one.
    Run run = runTool({QStringLiteral("--quiet"), server});
    QVERIFY2(run.exitCode == 0 && run.err.isEmpty(), qPrintable(run.report));
    QVERIFY(!QFileInfo::exists(server + '/' + SignatureName));

    const QString failure = publishSigned();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QByteArray signature = readFile(server + '/' + SignatureName);
    run = runTool({QStringLiteral("--quiet"), server});
    QVERIFY2(run.exitCode == 0 && run.err.isEmpty(), qPrintable(run.report));
    // Byte for byte the same: a run without a key neither renews nor removes the signature that is
    // there.
    QCOMPARE(readFile(server + '/' + SignatureName), signature);
}

void TestPublishSign::helpExplainsSigning()
{
    const Run run = runTool({QStringLiteral("--help")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report));
    // These words are matched as they stand, so an option renamed in the tool needs the same
    // change here.
    for (const char *expected : {"--new-key", "--sign", "--valid-days", "--next-key", "vireo-indexes.sig", "KEY.pub"})
        QVERIFY2(run.out.contains(expected), expected);
}

VIREO_TEST_MAIN(TestPublishSign)
#include "tst_publishsign.moc"
