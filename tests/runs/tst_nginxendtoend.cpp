// The whole road a real deployment takes: a collection published with vireo-publish, served by a
// real nginx (also with compressed twins of its text files), installed and later brought up to
// date by the real main window.
#include "appharness.h"
#include "checked.h"
#include "collectionfixture.h"
#include "gzip.h"
#include "nginxserver.h"
#include "nginxsite.h"
#include "testprofile.h"
#include "toolreport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTableWidget>
#include <QtTest>

#include <memory>

#ifndef VIREO_PUBLISH_EXECUTABLE
#error "tests/CMakeLists.txt must pass VIREO_PUBLISH_EXECUTABLE, the path of the vireo-publish tool"
#endif

using CollectionFixture::DeleteIndexName;
using CollectionFixture::IndexName;
using CollectionFixture::InfoName;
using CollectionFixture::MetadataName;
using CollectionFixture::readFile;
using CollectionFixture::snapshot;
using CollectionFixture::writeFile;

namespace {

const QString Location = QStringLiteral("/package/");
const int StatusColumn = 5;
const int InfoColumn = 2;
const int VersionColumn = 3;

// Files that stand for a package's content: text like the models, and bytes that no text
// decoding would leave alone (NUL, CR LF, high bytes) like the textures.
QByteArray model(const QByteArray &name, int lines)
{
    QByteArray text = "A\n800\nOBJ\n# " + name + "\n";
    for (int line = 0; line < lines; ++line)
        text += "VT " + QByteArray::number(line * 0.25) + " 1.5 -2.0 0 1 0 0.5 0.5\n";
    return text;
}

QByteArray texture(char seed, int size)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; bytes.size() < size; ++i)
        bytes += char((i * 37 + seed) & 0xff);
    return bytes;
}

QByteArray info(const QByteArray &summary)
{
    return summary + "\r\n<p>Made for the Vireo collection.</p>\r\n<p><a href=\"https://example.org/\">Home page</a></p>\r\n";
}

// The listed file paths of an index, in index order.
QStringList listedFiles(const QByteArray &index)
{
    QStringList paths;
    for (const QByteArray &line : index.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split('%');
        QStringList nonEmpty;
        for (const QByteArray &field : fields)
            if (!field.isEmpty())
                nonEmpty << QString::fromUtf8(field);
        if (nonEmpty.size() >= 4 && nonEmpty[0] == QLatin1String("10"))
            paths << nonEmpty[1];
    }
    return paths;
}

QString describe(const QList<NginxServer::Request> &requests)
{
    QStringList lines;
    for (const NginxServer::Request &request : requests)
        lines << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(request.method)).arg(request.status)
                     .arg(QString::fromLatin1(request.rawPath));
    return lines.join('\n');
}

} // namespace

class TestNginxEndToEnd : public QObject
{
    Q_OBJECT

    NginxSite site;
    std::unique_ptr<NginxServer> nginx;
    std::unique_ptr<AppHarness> app;

    // The user's own files, which no index names: one beside the packages and one inside a package.
    const QMap<QString, QByteArray> userFiles{
        {"My notes.txt", "planes to repaint\n"},
        {"Regional/my livery.txt", "keep me\n"},
    };

    void writeServed(const QString &relative, const QByteArray &content)
    {
        QVERIFY2(writeFile(site.served() + '/' + relative, content), qPrintable(relative));
    }

    void writeFirstCollection()
    {
        QVERIFY(QDir(site.served()).removeRecursively());
        QVERIFY(QDir().mkpath(site.served()));

        writeServed("Boeing 737 Vireo/obj/b738.obj", model("b738", 60));
        writeServed("Boeing 737 Vireo/textures/b738.png", texture('b', 3000));
        writeServed("Boeing 737 Vireo/textures/b738_lit.png", texture('l', 1200));
        writeServed("Boeing 737 Vireo/xsb_aircraft.txt", "EXPORT_NAME Vireo\r\nOBJ8_AIRCRAFT B738\r\n");
        writeServed("Boeing 737 Vireo/" + InfoName, info("Boeing 737-800 in the Vireo house livery"));
        writeServed("Boeing 737 Vireo/" + MetadataName, "# the Boeing package\nversion = 2.1\ndetail = summer repaint\n");

        writeServed("A320Family/models/lod1/a320.obj", model("a320 near", 80));
        writeServed("A320Family/models/lod2/a320.obj", model("a320 far", 20));
        writeServed("A320Family/xsb_aircraft.txt", "OBJ8_AIRCRAFT A320 ORIGINAL\n");
        writeServed("A320Family/.attributes", "hidden files are package files too\n");
        writeServed("A320Family/" + InfoName, info("Airbus A318 to A321, all in one"));
        writeServed("A320Family/" + MetadataName, "version = 3\ndetail = sharklets\n");

        writeServed("Regional/crj/crj700.obj", model("crj700", 40));
        writeServed("Regional/xsb_aircraft.txt", "OBJ8_AIRCRAFT CRJ7\n");
        writeServed("Regional/" + InfoName, info("Regional jets \xe2\x80\x93 CRJ and Dash 8"));

        writeServed("Retired/dc3/dc3.obj", model("dc3", 30));
        writeServed("Retired/xsb_aircraft.txt", "OBJ8_AIRCRAFT DC3\n");
        writeServed("Retired/" + InfoName, info("Old-timers, soon to leave the collection"));
    }

    // The second release: one file changed in place (same size, so only its checksum tells),
    // one added in a new sub-folder, one removed, one package gone, one version raised.
    void writeSecondCollection()
    {
        QByteArray changed = readFile(site.served() + "/A320Family/xsb_aircraft.txt");
        changed.replace("ORIGINAL", "REVISED!");
        writeServed("A320Family/xsb_aircraft.txt", changed);
        writeServed("A320Family/" + MetadataName, "version = 3.1\ndetail = sharklets\n");
        writeServed("Regional/dh8/dh8d.obj", model("dh8d", 50));
        QVERIFY(QFile::remove(site.served() + "/Boeing 737 Vireo/textures/b738_lit.png"));
        QVERIFY(QDir(site.served() + "/Retired").removeRecursively());
    }

    void runPublish(const QStringList &arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral(VIREO_PUBLISH_EXECUTABLE), arguments);
        QVERIFY2(tool.waitForFinished(60000), qPrintable(ToolReport::of(tool)));
        QVERIFY2(tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0, qPrintable(ToolReport::of(tool)));
        const QByteArray errors = tool.readAllStandardError();
        // A clean collection publishes without a single warning.
        QVERIFY2(errors.isEmpty(), errors.constData());
    }

    QByteArray publishedIndex() const { return readFile(site.served() + '/' + IndexName); }

    // Waits until every "Info" cell has its answer, as a user waits before reading the table;
    // it also means no information request is still open when the next step starts.
    bool waitForInfo()
    {
        return QTest::qWaitFor(
            [this] { return !app->column(InfoColumn).contains(QStringLiteral("Please wait...")); }, 20000);
    }

    // Index, select everything, Update, and wait for the index run after it to end.
    void indexAndUpdateAll()
    {
        QVERIFY2(app->index(), qPrintable(app->messages().join('\n')));
        QVERIFY(waitForInfo());
        app->selectPackages();
        QVERIFY2(app->update(), qPrintable(app->messages().join('\n')));
        QVERIFY(waitForInfo());
    }

    // The target holds every listed file with the published bytes, the user's files as they were,
    // and nothing else: metadata, information and index files are not listed and not fetched.
    void verifyTargetMatchesServer()
    {
        const QStringList listed = listedFiles(publishedIndex());
        QVERIFY(!listed.isEmpty());
        const QMap<QString, QByteArray> installed = snapshot(site.target());
        QMap<QString, QByteArray> expected = userFiles;
        for (const QString &path : listed)
            expected.insert(path, readFile(site.served() + '/' + path));
        QCOMPARE(installed.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(installed.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    void verifyTable(const QStringList &packages)
    {
        QStringList names = app->column(1);
        names.sort();
        QStringList sortedPackages = packages;
        sortedPackages.sort();
        QCOMPARE(names, sortedPackages);
        for (const QString &name : packages) {
            QCOMPARE(app->cell(name, StatusColumn), QStringLiteral("Up-to-date"));
            const QByteArray infoText = readFile(site.served() + '/' + name + '/' + InfoName);
            QCOMPARE(app->cell(name, InfoColumn), QString::fromUtf8(infoText.left(infoText.indexOf("\r\n"))));
        }
    }

    // The paths of package files requested since the `from`th logged request: every request but
    // the index files and the information files of `packages`. False, saying why, on any other
    // request or on any answer but 200.
    // The listed text files, each given a gzip twin beside it; by path, the twin's size.
    QMap<QString, qint64> writeTwinsOfTextFiles()
    {
        QMap<QString, qint64> twins;
        for (const QString &path : listedFiles(publishedIndex())) {
            if (!path.endsWith(".obj") && !path.endsWith(".txt"))
                continue;
            const QByteArray twin = Gzip::compressed(readFile(site.served() + '/' + path));
            if (twin.isEmpty() || !writeFile(site.served() + '/' + path + ".gz", twin))
                return {};
            twins.insert(path, twin.size());
        }
        return twins;
    }

    // The requests since the `from`th logged one for the file at `relative`.
    QList<NginxServer::Request> requestsOf(int from, const QString &relative) const
    {
        QList<NginxServer::Request> found;
        for (const NginxServer::Request &request : nginx->requests().mid(from))
            if (request.path == Location + relative)
                found << request;
        return found;
    }

    bool fileRequests(int from, const QStringList &packages, QStringList *files, QString *problem)
    {
        const QList<NginxServer::Request> recent = nginx->requests().mid(from);
        for (const NginxServer::Request &request : recent) {
            const QString path = request.path;
            if (request.method != "GET" || request.status != 200 || !path.startsWith(Location)) {
                *problem = "unexpected request among:\n" + describe(recent);
                return false;
            }
            const QString relative = path.mid(Location.size());
            if (relative == IndexName || relative == DeleteIndexName)
                continue;
            if (relative.endsWith('/' + InfoName) && packages.contains(relative.chopped(InfoName.size() + 1)))
                continue;
            *files << relative;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(site.make());
        nginx = std::make_unique<NginxServer>(site.served(), Location);
        // Only the tests that write twins have any: init() starts every test from a served folder
        // without them.
        nginx->setPrecompressed(true);
        if (!nginx->start())
            QFAIL(qPrintable(nginx->errorString()));
    }

    void init()
    {
        writeFirstCollection();
        QVERIFY(site.emptyTarget());
        for (auto it = userFiles.cbegin(); it != userFiles.cend(); ++it)
            QVERIFY(writeFile(site.target() + '/' + it.key(), it.value()));
        app = std::make_unique<AppHarness>(nginx->baseUrl(), site.target());
    }

    void cleanup() { app.reset(); }

    void cleanupTestCase() { nginx.reset(); }

    void firstUpdateInstallsTheWholeCollection()
    {
        CHECKED(runPublish({"--quiet", site.served()}));
        const QStringList packages{"A320Family", "Boeing 737 Vireo", "Regional", "Retired"};
        const int logStart = nginx->requests().size();

        QVERIFY(app->index());
        QCOMPARE(app->column(StatusColumn),
                 QStringList({"Not installed", "Not installed", "Not installed", "Not installed"}));
        QCOMPARE(app->cell("Boeing 737 Vireo", VersionColumn), QStringLiteral("2.1 (summer repaint)"));
        QCOMPARE(app->cell("Regional", VersionColumn), QStringLiteral("1.0 (unversioned)"));
        QVERIFY(waitForInfo());
        app->newMessages();

        CHECKED(indexAndUpdateAll());

        const QStringList messages = app->newMessages();
        QVERIFY2(messages.contains(QStringLiteral("Updating process is successfully done!")),
                 qPrintable(messages.join('\n')));
        QVERIFY2(messages.contains(QStringLiteral("Congratulations! All the packages are fully up-to-date.")),
                 qPrintable(messages.join('\n')));
        CHECKED(verifyTargetMatchesServer());
        CHECKED(verifyTable(packages));

        // Each listed file fetched exactly once, under its own name (the blank percent-encoded).
        QStringList fetched;
        QString problem;
        QVERIFY2(fileRequests(logStart, packages, &fetched, &problem), qPrintable(problem));
        QStringList listed = listedFiles(publishedIndex());
        fetched.sort();
        listed.sort();
        QCOMPARE(fetched, listed);
    }

    // The text files come as their twins and are placed as the bytes the index lists.
    void precompressedTwinsAreFetchedCompressed()
    {
        CHECKED(runPublish({"--quiet", site.served()}));
        const QMap<QString, qint64> twins = writeTwinsOfTextFiles();
        QVERIFY(twins.size() >= 8);
        const int logStart = nginx->requests().size();

        CHECKED(indexAndUpdateAll());

        const QStringList messages = app->newMessages();
        QVERIFY2(messages.contains(QStringLiteral("Updating process is successfully done!")),
                 qPrintable(messages.join('\n')));
        CHECKED(verifyTargetMatchesServer());
        for (const QString &path : listedFiles(publishedIndex())) {
            const QList<NginxServer::Request> requests = requestsOf(logStart, path);
            QVERIFY2(requests.size() == 1, qPrintable(path + '\n' + describe(requests)));
            const bool twinned = twins.contains(path);
            QCOMPARE(requests.at(0).contentEncoding, twinned ? QByteArray("gzip") : QByteArray());
            QCOMPARE(requests.at(0).bodyBytesSent,
                     twinned ? twins.value(path) : QFileInfo(site.served() + '/' + path).size());
        }
    }

    // A twin that decodes to other bytes fails the checksum once; the file is then fetched as it
    // is stored and placed, and the run reports no failure.
    void aBrokenTwinIsFetchedAgainAsStored()
    {
        CHECKED(runPublish({"--quiet", site.served()}));
        const QString broken = QStringLiteral("A320Family/xsb_aircraft.txt");
        const QByteArray twin = Gzip::compressed("OBJ8_AIRCRAFT A320 TAMPERED\n");
        QVERIFY(!twin.isEmpty());
        CHECKED(writeServed(broken + ".gz", twin));
        const int logStart = nginx->requests().size();

        CHECKED(indexAndUpdateAll());

        const QStringList messages = app->newMessages();
        QVERIFY2(messages.contains(QStringLiteral("Updating process is successfully done!")),
                 qPrintable(messages.join('\n')));
        CHECKED(verifyTargetMatchesServer());
        const QList<NginxServer::Request> requests = requestsOf(logStart, broken);
        QVERIFY2(requests.size() == 2, qPrintable(describe(requests)));
        QCOMPARE(requests.at(0).contentEncoding, QByteArray("gzip"));
        QCOMPARE(requests.at(0).bodyBytesSent, qint64(twin.size()));
        QCOMPARE(requests.at(1).contentEncoding, QByteArray());
        QCOMPARE(requests.at(1).bodyBytesSent, QFileInfo(site.served() + '/' + broken).size());
    }

    void secondUpdateFetchesOnlyWhatChanged()
    {
        CHECKED(runPublish({"--quiet", site.served()}));
        CHECKED(indexAndUpdateAll());
        CHECKED(verifyTargetMatchesServer());

        const QString previous = site.path() + "/previous.idx";
        QFile::remove(previous);
        QVERIFY(QFile::copy(site.served() + '/' + IndexName, previous));
        CHECKED(writeSecondCollection());
        CHECKED(runPublish({"--previous", previous, "--quiet", site.served()}));
        const QStringList packages{"A320Family", "Boeing 737 Vireo", "Regional"};

        // Every request of the first update has been answered and logged by now: the index run
        // after it asked the same single nginx worker for the index files.
        const int logStart = nginx->requests().size();
        app->newMessages();

        QVERIFY(app->index());
        QCOMPARE(app->cell("A320Family", StatusColumn), QStringLiteral("Out-of-date"));
        QCOMPARE(app->cell("Regional", StatusColumn), QStringLiteral("Out-of-date"));
        QCOMPARE(app->cell("Boeing 737 Vireo", StatusColumn), QStringLiteral("Up-to-date"));
        QCOMPARE(app->cell("A320Family", VersionColumn), QStringLiteral("3.1 (sharklets)"));
        QVERIFY(waitForInfo());
        app->selectPackages();
        QVERIFY2(app->update(), qPrintable(app->messages().join('\n')));
        QVERIFY(waitForInfo());

        QStringList fetched;
        QString problem;
        QVERIFY2(fileRequests(logStart, packages, &fetched, &problem), qPrintable(problem));
        fetched.sort();
        QCOMPARE(fetched, QStringList({"A320Family/xsb_aircraft.txt", "Regional/dh8/dh8d.obj"}));

        const QStringList messages = app->newMessages();
        // Retired's two files and the one texture that left the Boeing package.
        QVERIFY2(messages.contains(QStringLiteral("Cleanup procedure done. Removed 3 files.")),
                 qPrintable(messages.join('\n')));
        QVERIFY2(messages.contains(QStringLiteral("Updating process is successfully done!")),
                 qPrintable(messages.join('\n')));
        QVERIFY(!QFileInfo::exists(site.target() + "/Retired"));
        QVERIFY(!QFileInfo::exists(site.target() + "/Boeing 737 Vireo/textures/b738_lit.png"));
        QVERIFY(QFileInfo::exists(site.target() + "/Boeing 737 Vireo/textures/b738.png"));
        CHECKED(verifyTargetMatchesServer());
        CHECKED(verifyTable(packages));
    }
};

VIREO_TEST_MAIN(TestNginxEndToEnd)
#include "tst_nginxendtoend.moc"
