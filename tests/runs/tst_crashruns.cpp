// The real program, driven through its window by tests/crashdriver, killed with SIGKILL at
// random moments of its updates. After every kill each file of the collection is missing (if it
// was), its previous version or the published one; nothing partial or temporary lies at a package
// path or beside the plugin's data files, and those are still there. Each package, and the
// plugin's data files together, is wholly its previous version or wholly the published one, but
// for one caught in the middle of its switch: its journal then holds the rest, and the next run
// of the program, an index run, finishes it. A last update, left to end, gives exactly the
// published collection and no partial folder.
//
// The moments come from a seed: VIREO_CRASH_SEED=<s> replays a run, VIREO_CRASH_KILLS=<n> sets
// the number of kills.

#include "childprocess.h"
#include "collectionfixture.h"
#include "packageserver.h"
#include "packageswitch.h"
#include "switchjournal.h"
#include "testprofile.h"
#include "toolreport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <random>

#include <csignal>
#include <sys/types.h>

#ifndef VIREO_CRASHDRIVER_EXECUTABLE
#error "tests/crashdriver/CMakeLists.txt passes VIREO_CRASHDRIVER_EXECUTABLE"
#endif

using namespace CollectionFixture;
using Response = HttpTestServer::Response;

namespace {

constexpr quint32 DefaultSeed = 0xC0A5B17Eu;
constexpr int DefaultKills = 32;
const QStringList DataFileNames{"related.txt", "Doc8643.txt", "mtl.dat"};
const QString PartialFolderName = QStringLiteral(".vireo-partial");

using Files = QMap<QString, QByteArray>;

} // namespace

class TestCrashRuns : public QObject
{
    Q_OBJECT

    std::mt19937 random;
    quint32 seed = DefaultSeed;
    std::unique_ptr<QTemporaryDir> workspace;
    std::unique_ptr<PackageServer> server;
    // Two publications of the same paths with other contents; the server alternates between them.
    std::array<Files, 2> versions;
    std::array<Files, 2> dataVersions;
    // What the driver of the current round has printed so far.
    QByteArray driverOutput;

    QString pluginFolder() const { return workspace->path() + "/X-Plane/Resources/plugins/X-IvAp Resources"; }
    QString target() const { return pluginFolder() + "/CSL"; }
    QString home() const { return workspace->path() + "/home"; }

    int below(int n) { return int(random() % quint32(n)); }

    QByteArray bytes(int size)
    {
        QByteArray data(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            data[i] = char(random() & 0xFF);
        return data;
    }

    void makeVersions()
    {
        const QStringList packages{"Airbus A320", "Boeing 737", "Dash8", "Fokker 100"};
        for (int version = 0; version < 2; ++version) {
            int number = 0;
            for (const QString &package : packages) {
                for (int file = 0; file < 12; ++file) {
                    const QString path = package + (file % 3 == 0 ? "/textures/" : "/") + QStringLiteral("f%1.obj").arg(number++);
                    versions[version].insert(path, bytes(below(20000)));
                }
            }
            // Large enough to be kept and resumed when cut.
            versions[version].insert("Boeing 737/large.bin", bytes(2 * 1024 * 1024 + below(1024 * 1024)));
            versions[version].insert("Dash8/sub/large.bin", bytes(3 * 1024 * 1024 + below(1024 * 1024)));
            for (const QString &name : DataFileNames)
                dataVersions[version].insert(name, bytes(100 + below(300)));
        }
    }

    void publish(int version)
    {
        QDir(server->published()).removeRecursively();
        QByteArray index = headerLine();
        QString currentPackage;
        QByteArray lines;
        qint64 size = 0;
        const auto flush = [&] {
            if (!currentPackage.isEmpty())
                index += packageLine(currentPackage, size) + lines;
            lines.clear();
            size = 0;
        };
        for (auto it = versions[version].cbegin(); it != versions[version].cend(); ++it) {
            const QString package = it.key().section('/', 0, 0);
            if (package != currentPackage) {
                flush();
                currentPackage = package;
            }
            writeFile(server->published() + "/" + it.key(), it.value());
            lines += fileLine(it.key(), it.value());
            size += it.value().size();
        }
        flush();
        for (auto it = dataVersions[version].cbegin(); it != dataVersions[version].cend(); ++it)
            writeFile(server->published() + "/" + it.key(), it.value());
        server->writeIndex(index);
    }

    Files installed() const
    {
        Files files;
        QDirIterator it(target(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = QDir(target()).relativeFilePath(it.next());
            if (!relative.startsWith(PartialFolderName + "/"))
                files.insert(relative, readFile(it.filePath()));
        }
        return files;
    }

    Files pluginFiles() const
    {
        Files files;
        for (const QFileInfo &info : QDir(pluginFolder()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            files.insert(info.fileName(), readFile(info.filePath()));
        return files;
    }

    enum class Drive { UntilKilled, Once, IndexOnly };

    QProcess *startDriver(Drive drive)
    {
        driverOutput.clear();
        auto *driver = new ChildProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home());
        environment.insert("XDG_CONFIG_HOME", home() + "/.config");
        environment.insert("XDG_CACHE_HOME", home() + "/.cache");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        driver->setProcessEnvironment(environment);
        QStringList arguments{server->base(), target(), QString::number(1 + below(8))};
        if (drive == Drive::Once)
            arguments << "--once";
        else if (drive == Drive::IndexOnly)
            arguments << "--index";
        driver->start(QStringLiteral(VIREO_CRASHDRIVER_EXECUTABLE), arguments);
        return driver;
    }

    // Waits while the driver runs, reading what it prints, until the condition holds.
    bool waitUntil(QProcess *driver, const std::function<bool()> &condition, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs && driver->state() != QProcess::NotRunning) {
            // The server lives on this thread: its event loop has to keep going.
            QTest::qWait(10);
            driverOutput += driver->readAllStandardOutput();
            if (condition())
                return true;
        }
        return false;
    }

    bool printed(const QByteArray &line) const { return driverOutput.contains(line + "\n"); }

    // What an update to that version asks the server for: the plugin's data files, and every
    // package file that is missing or differs from the published one.
    int filesToFetch(const Files &installedNow, int version) const
    {
        int count = DataFileNames.size();
        for (auto it = versions[version].cbegin(); it != versions[version].cend(); ++it)
            count += !installedNow.contains(it.key()) || installedNow.value(it.key()) != it.value();
        return count;
    }

    QStringList journals() const
    {
        return QDir(target() + "/" + PartialFolderName)
            .entryList({QStringLiteral("*") + QLatin1String(SwitchJournal::Suffix)}, QDir::Files | QDir::Hidden);
    }

    // True when the package's journal is there and would put it in place whole.
    bool journalHolds(const QString &unit) const
    {
        QFile file(target() + "/" + PartialFolderName + "/" + SwitchJournal::fileNameOf(unit));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const std::optional<SwitchJournal> journal = SwitchJournal::parse(file.readAll());
        return journal && PackageSwitch::holds(target(), *journal);
    }

    // The units (packages by name, the plugin data files as "") with some of their changed files
    // new and others not.
    QStringList mixedUnits(const Files &before, const Files &pluginBefore, int version) const
    {
        const Files now = installed();
        QMap<QString, QPair<int, int>> changes; // unit: changed files placed, changed files
        for (auto it = versions[version].cbegin(); it != versions[version].cend(); ++it) {
            if (before.value(it.key()) == it.value() && before.contains(it.key()))
                continue;
            QPair<int, int> &unit = changes[it.key().section('/', 0, 0)];
            unit.first += now.contains(it.key()) && now.value(it.key()) == it.value();
            ++unit.second;
        }
        const Files plugin = pluginFiles();
        for (const QString &name : DataFileNames) {
            if (pluginBefore.value(name) == dataVersions[version].value(name))
                continue;
            QPair<int, int> &unit = changes[QString()];
            unit.first += plugin.value(name) == dataVersions[version].value(name);
            ++unit.second;
        }
        QStringList mixed;
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            if (it->first > 0 && it->first < it->second)
                mixed << it.key();
        return mixed;
    }

    // Every problem after one kill, as lines.
    QStringList check(const Files &before, const Files &pluginBefore, int version) const
    {
        QStringList problems;
        const Files now = installed();
        const Files &published = versions[version];
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (!published.contains(it.key()))
                problems << "stray file at a package path: " + it.key();
            else if (it.value() != published.value(it.key()) && (!before.contains(it.key()) || it.value() != before.value(it.key())))
                problems << QStringLiteral("%1 is neither its previous version nor the published one (%2 bytes)")
                                .arg(it.key()).arg(it.value().size());
        }
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (!now.contains(it.key()))
                problems << "lost: " + it.key();
        const QString partials = target() + "/" + PartialFolderName;
        // Besides partials and their validators, a kill may leave a validator's new copy that was
        // still to be renamed over the old one; the next write replaces it, a completed run clears it.
        // The killed run's lock file stays too, no longer locked: the next run takes it.
        for (const QString &name : QDir(partials).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            if (!name.endsWith(".part") && !name.endsWith(".validator") && !name.endsWith(".validator.new")
                && !name.endsWith(QLatin1String(SwitchJournal::Suffix)) && name != "lock")
                problems << "unexpected entry in the partial folder: " + name;
        for (const QString &unit : mixedUnits(before, pluginBefore, version))
            if (!journalHolds(unit))
                problems << QStringLiteral("%1 is half old, half new, and no journal holds the rest")
                                .arg(unit.isEmpty() ? QStringLiteral("the plugin data files") : unit);

        const Files plugin = pluginFiles();
        for (auto it = plugin.cbegin(); it != plugin.cend(); ++it) {
            const QString name = it.key();
            const QString dataName = name.endsWith(".backup") ? name.chopped(7) : name;
            if (name == "X-IvAp.xpl")
                continue;
            if (!DataFileNames.contains(dataName)) {
                problems << "stray file beside the plugin's data files: " + name;
                continue;
            }
            const QVector<QByteArray> allowed{pluginBefore.value(name), pluginBefore.value(dataName),
                                              dataVersions[version].value(dataName)};
            if (!allowed.contains(it.value()))
                problems << "plugin file " + name + " holds neither an earlier nor the published version";
        }
        for (const QString &name : DataFileNames)
            if (pluginBefore.contains(name) && !plugin.contains(name))
                problems << "plugin data file gone: " + name;
        return problems;
    }

    // An index run after a kill that left journals: it finishes them, so that every package is
    // wholly old or wholly new again, and those a journal held are new.
    QStringList finishedByNextRun(const Files &before, const Files &pluginBefore, int version)
    {
        QStringList held;
        for (const QString &unit : mixedUnits(before, pluginBefore, version))
            held << unit;
        std::unique_ptr<QProcess> driver(startDriver(Drive::IndexOnly));
        if (!QTest::qWaitFor([&] { return driver->state() == QProcess::NotRunning; }, 60000) || driver->exitCode() != 0)
            return {"the index run after the kill did not end well: " + ToolReport::of(*driver)};
        QStringList problems = check(before, pluginBefore, version);
        if (!journals().isEmpty())
            problems << "journals left after the next run: " + journals().join(", ");
        const QStringList stillMixed = mixedUnits(before, pluginBefore, version);
        for (const QString &unit : held)
            if (stillMixed.contains(unit))
                problems << "the next run did not finish " + unit;
        return problems;
    }

private slots:
    void initTestCase()
    {
        bool ok = false;
        const quint32 chosen = qEnvironmentVariable("VIREO_CRASH_SEED").toUInt(&ok, 0);
        if (ok)
            seed = chosen;
        random.seed(seed);
        workspace = std::make_unique<QTemporaryDir>();
        QDir().mkpath(target());
        QDir().mkpath(home());
        writeFile(pluginFolder() + "/X-IvAp.xpl", "plugin");
        server = std::make_unique<PackageServer>();
        QVERIFY(server->start());
        server->setRangeRequests(true);
        // Answers a little late now and then, so that kills meet downloads in flight.
        server->setHandler([this](const HttpTestServer::Request &request) -> std::optional<Response> {
            if (request.path.endsWith(".idx") || request.path.endsWith(".info") || below(3) != 0)
                return std::nullopt;
            Response response;
            response.delayMs = 1 + below(15);
            return response;
        });
        makeVersions();
        // A start with an older, partly installed collection and older data files.
        for (auto it = versions[1].cbegin(); it != versions[1].cend(); ++it)
            if (below(2) == 0)
                writeFile(target() + "/" + it.key(), it.value());
        for (const QString &name : DataFileNames)
            writeFile(pluginFolder() + "/" + name, "old " + name.toUtf8());
    }

    void killsAtRandomMoments()
    {
        bool ok = false;
        int kills = qEnvironmentVariableIntValue("VIREO_CRASH_KILLS", &ok);
        if (!ok || kills <= 0)
            kills = DefaultKills;
        int midUpdate = 0;
        int withPartials = 0;
        int withJournals = 0;
        for (int round = 0; round < kills; ++round) {
            // The publication changes every second round, so that a kept partial is resumed
            // by the next run now and then, and left for another version at other times.
            const int version = round / 2 % 2;
            publish(version);
            const Files before = installed();
            const Files pluginBefore = pluginFiles();
            // The moment is one of the update's own, whatever the speed of the machine: a little
            // after the server has had a file request drawn from those the update makes.
            const int killAfterRequest = 1 + below(filesToFetch(before, version));
            int fileRequests = 0;
            const QObject roundScope;
            connect(server.get(), &HttpTestServer::requestReceived, &roundScope, [&](const QString &path) {
                fileRequests += !path.endsWith(".idx") && !path.endsWith(".info");
            });
            std::unique_ptr<QProcess> driver(startDriver(Drive::UntilKilled));
            QVERIFY2(waitUntil(driver.get(), [&] { return printed("update"); }, 30000),
                     qPrintable(QStringLiteral("seed 0x%1, round %2: the driver did not reach its update: %3")
                                    .arg(seed, 0, 16).arg(round).arg(ToolReport::of(*driver))));
            waitUntil(driver.get(), [&] { return fileRequests >= killAfterRequest || printed("done"); }, 60000);
            QTest::qWait(below(50));
            // Without a process its id is 0, and a kill of 0 would reach this whole process group.
            QVERIFY2(driver->state() != QProcess::NotRunning,
                     qPrintable(QStringLiteral("seed 0x%1, round %2: the driver ended by itself: %3")
                                    .arg(seed, 0, 16).arg(round).arg(ToolReport::of(*driver))));
            ::kill(pid_t(driver->processId()), SIGKILL);
            QVERIFY(driver->waitForFinished(10000));
            const Files after = installed();
            midUpdate += after != before && after != versions[version];
            withPartials += !QDir(target() + "/" + PartialFolderName).entryList({"*.part"}, QDir::Files).isEmpty();
            QStringList problems = check(before, pluginBefore, version);
            if (problems.isEmpty() && !journals().isEmpty()) {
                ++withJournals;
                problems = finishedByNextRun(before, pluginBefore, version);
            }
            QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("seed 0x%1 (replay with VIREO_CRASH_SEED=0x%1), round %2:\n  %3")
                                                        .arg(seed, 0, 16).arg(round).arg(problems.join("\n  "))));
        }

        qInfo("%d kills (seed 0x%x): %d in the middle of an update, %d with partial downloads kept, %d in the middle of "
              "a package switch", kills, seed, midUpdate, withPartials, withJournals);
        // Kills that all land before or after the updates would prove nothing.
        QVERIFY(midUpdate > 0);

        const int version = kills / 2 % 2;
        publish(version);
        std::unique_ptr<QProcess> driver(startDriver(Drive::Once));
        QVERIFY2(QTest::qWaitFor([&] { return driver->state() == QProcess::NotRunning; }, 60000),
                 qPrintable(ToolReport::of(*driver)));
        QVERIFY2(driver->exitStatus() == QProcess::NormalExit && driver->exitCode() == 0,
                 qPrintable(ToolReport::of(*driver)));
        QCOMPARE(installed(), versions[version]);
        QVERIFY(!QFileInfo::exists(target() + "/" + PartialFolderName));
        for (const QString &name : DataFileNames) {
            QCOMPARE(readFile(pluginFolder() + "/" + name), dataVersions[version].value(name));
            QVERIFY(!QFileInfo::exists(pluginFolder() + "/" + name + ".backup"));
        }
    }
};

VIREO_TEST_MAIN(TestCrashRuns)
#include "tst_crashruns.moc"
