/*
 * Runs the index download against a local package server and checks what ends up in the copy
 * folder under the home path: whole copies after a good run, and no cut ones after a full disk, a
 * blocked path, a file size limit or a body beyond its bound. A test publishes an index and a
 * delete index, builds an AppHarness on the server's address and the target folder, runs index()
 * and then reads the messages and the stored files. Server, target and copy folder are made anew
 * by init(), while cleanup() undoes the size bounds and the mount, which would otherwise reach
 * into the next test.
 */
#include "appharness.h"
#include "collectionfixture.h"
#include "gzip.h"
#include "indexdownload.h"
#include "packageserver.h"
#include "requestpolicy.h"
#include "testprofile.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

using namespace CollectionFixture;
using Response = HttpTestServer::Response;

namespace {

const QString Failed = "Cannot get indexing successfully done!";

QString copyFolder()
{
    // init() deletes this folder with all it holds, so nothing that has to outlast a test can be
    // kept here.
    return QDir::homePath() + "/.config/Vireo-Updater";
}

QString localCopy(const QString &name)
{
    return copyFolder() + "/" + name;
}

// Lowers the largest file this process may write while it lives; writes beyond it fail with
// EFBIG instead of ending the process.
class FileSizeLimit
{
public:
    // Only the soft limit is lowered. The hard limit stays as it was, which lets the destructor
    // raise the soft one again without special rights. The signal stays ignored after the object
    // is gone.
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        struct rlimit limit = previous;
        limit.rlim_cur = bytes;
        // False when the system refused the limit. The test checks isActive() first, since a run
        // without the limit would show nothing about failed writes.
        active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous); }
    bool isActive() const { return active; }

private:
    struct rlimit previous;
    bool active = false;
};

Response gzipAnswer(const QByteArray &body)
{
    // The header has to go with the packed body: it is what tells the client to unpack it.
    Response answer = Response::body(Gzip::compressed(body));
    answer.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
    return answer;
}

} // namespace

class TestIndexCopies : public QObject
{
    Q_OBJECT

    std::unique_ptr<PackageServer> server;
    std::unique_ptr<QTemporaryDir> target;
    // Set as soon as the mount has succeeded, so that cleanup() also unmounts when a failed check
    // leaves the test early.
    bool mounted = false;

    // A QVERIFY that fails here returns from this helper only; the test is marked as failed but
    // runs on.
    void publish(const QByteArray &index, const QByteArray &deleteIndex)
    {
        QVERIFY(server->writeIndex(index, deleteIndex));
    }

    // A header and a package line, padded with comment lines until the size is reached. The result
    // is never shorter than asked and, the padding line being 71 bytes, passes a larger request by
    // 70 bytes at most.
    static QByteArray longIndex(int bytes)
    {
        QByteArray index = headerLine() + packageLine("Pkg", 0);
        while (index.size() < bytes)
            index += "# a comment line that makes the index file long enough to pass a limit\n";
        return index;
    }

    // Neither copy is in place unless it is whole, and no temporary file is left beside them.
    static void verifyNoCutCopy(const QByteArray &index, const QByteArray &deleteIndex)
    {
        // Hidden files are listed too, so a temporary file whose name starts with a dot is also
        // found. A copy that is missing passes: only files that exist are compared.
        const QStringList files = QDir(copyFolder()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : files) {
            if (name == "vireo-indexes.idx")
                QCOMPARE(readFile(localCopy(name)), index);
            else if (name == "vireo-indexes-for-delete.idx")
                QCOMPARE(readFile(localCopy(name)), deleteIndex);
            else
                QVERIFY2(name == "filler", qPrintable("left behind: " + name));
        }
    }

private slots:
    void init()
    {
        TestProfile::clearSettings();
        target = std::make_unique<QTemporaryDir>();
        server = std::make_unique<PackageServer>();
        QVERIFY(server->start());
        // A copy left by the test before could pass for one stored by this test, so the folder
        // starts out empty.
        QDir(copyFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(copyFolder()));
    }

    // Qt Test calls this after failed and skipped tests as well, which is why the shared state is
    // put back here and not at the end of each test.
    void cleanup()
    {
        server.reset();
        IndexDownload::setLimits(IndexDownload::IndexLimit, IndexDownload::DeleteIndexLimit);
        // MNT_DETACH takes the mount out of the tree even while a file in it is still open.
        if (mounted)
            umount2(QFile::encodeName(copyFolder()).constData(), MNT_DETACH);
        mounted = false;
    }

    // A small body stays in the file's buffer until the end; a full disk shows only when that
    // buffer is written out, and a copy cut there must never be read as the delete index.
    void fullDisk()
    {
        // The small file system is laid over the copy folder, so the downloads write into it
        // without knowing. Its 16 KiB hold at most four of the filler's 4096-byte blocks.
        if (mount("tmpfs", QFile::encodeName(copyFolder()).constData(), "tmpfs", 0, "size=16k") != 0)
            QSKIP("Mounting a small file system needs root rights");
        mounted = true;
        QFile filler(localCopy("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        // write() may only fill QFile's buffer and still report 4096 bytes; flush() is what meets
        // the full disk and ends the loop.
        while (filler.write(QByteArray(4096, 'f')) == 4096 && filler.flush()) {
        }
        filler.close();
        const QByteArray index = headerLine() + packageLine("Pkg", 3) + fileLine("Pkg/Keep", "abc");
        // The path begins with that of a file the index still lists: cut after "1%Pkg/Keep", this
        // line would name the file that has to stay.
        const QByteArray deleteIndex = "1%Pkg/Keep-old-leftovers%\n";
        publish(index, deleteIndex);
        // The target already holds the one listed file, so a run that overlooked the failed write
        // could report everything as up to date. The check below rules that message out.
        QVERIFY(writeFile(target->path() + "/Pkg/Keep", "abc"));
        AppHarness app(server->base(), target->path());

        // True means that the run came to its end, not that it succeeded: the last message here is
        // still the failure.
        QVERIFY(app.index());

        const QStringList messages = app.newMessages();
        QVERIFY2(messages.filter("Error: Cannot write file: <" + copyFolder()).size() >= 1, qPrintable(messages.join('\n')));
        QCOMPARE(messages.last(), Failed);
        QVERIFY(!messages.contains("Congratulations! All the packages are fully up-to-date."));
        QVERIFY(!app.button("NextButton")->isEnabled());
        verifyNoCutCopy(index, deleteIndex);
    }

    // A copy that cannot even be opened (here a folder stands at its path) ends the run before
    // anything is asked of the server, and ends it once.
    void copyThatCannotBeOpenedEndsTheRunOnce()
    {
        publish(headerLine() + packageLine("Pkg", 3) + fileLine("Pkg/Keep", "abc"), "1%Pkg/old%\n");
        // The inner folder keeps the one at the copy's path from being empty, so a plain removal
        // of an empty folder cannot clear the way.
        QVERIFY(QDir().mkpath(localCopy("vireo-indexes.idx") + "/in-the-way"));
        AppHarness app(server->base(), target->path());

        QVERIFY(app.index());

        const QStringList messages = app.newMessages();
        // Exact counts, because a run that ended twice would repeat the closing line, which a
        // check of the last message alone would not show.
        QCOMPARE(messages.filter("Error: Cannot write file: <" + localCopy("vireo-indexes.idx") + ">").size(), 1);
        QCOMPARE(messages.count(Failed), 1);
        QCOMPARE(messages.last(), Failed);
        QVERIFY(app.button("PrevButton")->isEnabled());
        QVERIFY(!app.button("NextButton")->isEnabled());
    }

    // The index is 200 KiB against a limit of 64 KiB, while the delete index has only a few bytes
    // and stays below it. The limit holds for the whole process, so publishing comes before it is
    // set, and the inner block lifts it before the second run.
    void fileSizeLimit()
    {
        const QByteArray index = longIndex(200 * 1024);
        const QByteArray deleteIndex = "1%Pkg/old%\n";
        publish(index, deleteIndex);
        AppHarness app(server->base(), target->path());
        {
            FileSizeLimit limit(64 * 1024);
            QVERIFY(limit.isActive());
            QVERIFY(app.index());
        }
        const QStringList messages = app.newMessages();
        QVERIFY2(messages.contains(QString("Error: Cannot write file: <%1>; Reason: File too large")
                                       .arg(localCopy("vireo-indexes.idx"))),
                 qPrintable(messages.join('\n')));
        QCOMPARE(messages.last(), Failed);
        // Checked on its own, since verifyNoCutCopy() would accept a whole copy, which cannot
        // exist under this limit.
        QVERIFY(!QFile::exists(localCopy("vireo-indexes.idx")));
        verifyNoCutCopy(index, deleteIndex);

        // The same files arrive whole once the limit is gone.
        QVERIFY(app.index());
        QCOMPARE(readFile(localCopy("vireo-indexes.idx")), index);
        QCOMPARE(readFile(localCopy("vireo-indexes-for-delete.idx")), deleteIndex);
    }

    // The bounds hold for the file as it is stored: a compressed body that unpacks past its
    // bound is stopped, though only a few kilobytes of it cross the wire.
    void bodyBeyondItsBound_data()
    {
        // Each of the two files is tried plain and compressed; the remote name picks the file that
        // is made too large.
        QTest::addColumn<QString>("remoteName");
        QTest::addColumn<QString>("localName");
        QTest::addColumn<bool>("compressed");
        QTest::newRow("index file") << "vireo-indexes.idx" << "vireo-indexes.idx" << false;
        QTest::newRow("delete index") << "vireo-indexes-for-delete.idx" << "vireo-indexes-for-delete.idx" << false;
        QTest::newRow("index file, compressed") << "vireo-indexes.idx" << "vireo-indexes.idx" << true;
        QTest::newRow("delete index, compressed")
            << "vireo-indexes-for-delete.idx" << "vireo-indexes-for-delete.idx" << true;
    }

    void bodyBeyondItsBound()
    {
        QFETCH(QString, remoteName);
        QFETCH(QString, localName);
        QFETCH(bool, compressed);
        // Both bounds become 65536 bytes, the 0.0625 MB of the expected message (65536 / 1048576).
        // The large body of 2 MiB is 32 times that.
        IndexDownload::setLimits(64 * 1024, 64 * 1024);
        const QByteArray large = longIndex(2 * 1024 * 1024);
        const bool indexIsLarge = remoteName == "vireo-indexes.idx";
        // Only one file of the pair is too large; the other stays small, so the error has to name
        // the right one.
        const QByteArray index = indexIsLarge ? large : headerLine() + packageLine("Pkg", 0);
        const QByteArray deleteIndex = indexIsLarge ? QByteArray("1%Pkg/old%\n") : large;
        publish(index, deleteIndex);
        if (compressed) {
            const Response answer = gzipAnswer(large);
            // The packed body must itself be below the bound. Otherwise the test would also pass
            // if the bound were held against the bytes on the wire.
            QVERIFY(answer.content && answer.content->size() > 0 && answer.content->size() < 64 * 1024);
            server->setResponse("/package/" + remoteName, answer);
        }
        AppHarness app(server->base(), target->path());

        QVERIFY(app.index());

        const QStringList messages = app.newMessages();
        const QString line = QString("Error: The file <%1> is larger than 0.0625 MB, more than an index file may be; "
                                     "its download was stopped.")
                                 .arg(server->base() + remoteName);
        QVERIFY2(messages.contains(line), qPrintable(messages.join('\n')));
        QCOMPARE(messages.last(), Failed);
        // A stopped download must not be taken for an empty index file.
        QVERIFY(!messages.contains("Error: The index file has zero size!"));
        // The whole 2 MiB file would satisfy verifyNoCutCopy(), so its absence needs a check of
        // its own.
        QVERIFY(!QFile::exists(localCopy(localName)));
        verifyNoCutCopy(index, deleteIndex);
    }

    // What a server sends compressed is stored as the file it stands for, which is what the
    // index run then reads.
    void compressedBodiesAreStoredUnpacked()
    {
        const QByteArray index = headerLine() + packageLine("Pkg", 3) + fileLine("Pkg/Keep", "abc");
        const QByteArray deleteIndex = "1%Pkg/Keep-old-leftovers%\n";
        publish(index, deleteIndex);
        server->setResponse("/package/vireo-indexes.idx", gzipAnswer(index));
        server->setResponse("/package/vireo-indexes-for-delete.idx", gzipAnswer(deleteIndex));
        QVERIFY(writeFile(target->path() + "/Pkg/Keep", "abc"));
        AppHarness app(server->base(), target->path());

        QVERIFY(app.index());

        const QStringList messages = app.newMessages();
        // This message needs an index that was read correctly: packed bytes stored as they came
        // would not list Pkg/Keep.
        QVERIFY2(messages.contains("Congratulations! All the packages are fully up-to-date."),
                 qPrintable(messages.join('\n')));
        QCOMPARE(readFile(localCopy("vireo-indexes.idx")), index);
        QCOMPARE(readFile(localCopy("vireo-indexes-for-delete.idx")), deleteIndex);
        // The answers above are packed whatever the client asks for, so the offer of gzip is
        // checked on the requests themselves.
        for (const HttpTestServer::Request &request : server->requests())
            QVERIFY2(request.header("accept-encoding").contains("gzip"), qPrintable(request.path));
    }
};

VIREO_TEST_MAIN(TestIndexCopies)
#include "tst_indexcopies.moc"
