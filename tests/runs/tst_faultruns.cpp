// Whole update runs driven through the buttons against the in-process test server, with faults
// injected at random from a fixed seed. After every run the installed tree is compared with what
// it held before and with what the server publishes: no installed file may ever be lost or left
// half-written, every file that arrived must be exactly the published one, no temporary file may
// stay behind, nothing outside the target folder may change, and the summary must count exactly
// the files that are still not current.
//
// Runs come in sessions of a few runs that share one window, one server and one installed tree,
// so that later runs meet what earlier, faulty ones left behind. Every session draws from its own
// generator, seeded from the seed and the session number, so a run is replayed by replaying its
// session up to it:
//     VIREO_FAULT_RUN=<n>     only the session of run n, from its first run up to run n
//     VIREO_FAULT_SEED=<s>    another seed (default below)
//     VIREO_FAULT_RUNS=<n>    another number of runs
//     VIREO_FAULT_TRACE=1     every file request and its answer (run with -maxwarnings 0)
// The runs are split into rows of a few sessions each; the totals are printed at the end.
// Sessions take turns at 1, 3 and 8 downloads at once; transient faults are tried again by the
// program, so what a file ends as is decided by the last answer it got.

#include "appharness.h"
#include "collectionfixture.h"
#include "downloadretry.h"
#include "packageserver.h"
#include "requestpolicy.h"
#include "settingskeys.h"
#include "testprofile.h"

#include <QDir>
#include <QListWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <array>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

using namespace CollectionFixture;
using Response = HttpTestServer::Response;
using Request = HttpTestServer::Request;

namespace {

constexpr quint32 DefaultSeed = 0x7A11F00Du;
constexpr int DefaultRuns = 240;
constexpr int RunsPerSession = 6;
constexpr int RunsPerBlock = 4 * RunsPerSession;
constexpr std::chrono::milliseconds TransferTimeout{250};
// The file size limit of a full-disk run. Ordinary files stay at or below SmallFileLimit, the one
// large file of such a run is above LargeFileMinimum, so which writes fail is never a near thing;
// the index files and the settings stay far below the limit.
constexpr qint64 FullDiskLimit = 4096;
constexpr int SmallFileLimit = 3000;
constexpr int LargeFileMinimum = 5000;
constexpr int RunTimeoutMs = 30000;
// Downloads at once, by session number.
constexpr std::array<int, 3> ParallelDownloads{1, 3, 8};
// "One second" of the program's waits between tries.
constexpr std::chrono::milliseconds BackoffUnit{2};

const QString InfoSuffix = QStringLiteral("/vireo-info.info");
const QString ServerFolder = QStringLiteral("/package/");
// In the order an update run fetches them.
const QStringList DataFileNames{"related.txt", "Doc8643.txt", "mtl.dat"};
const QString DataKeyPrefix = QStringLiteral("data:");

const QString CancelledText = QStringLiteral("The operation has been canceled by user!");
const QString SuccessText = QStringLiteral("Updating process is successfully done!");
const QString WarningStart = QStringLiteral("Warning: Updating process is NOT done!");
const QString CleanupStart = QStringLiteral("Cleanup procedure done.");
const QString IndexFailedText = QStringLiteral("Cannot get indexing successfully done!");
const QString IndexStartText = QStringLiteral("Downloading the index files");
const QString UpdatingStart = QStringLiteral("Updating: ");
const QString NotUpdatedStart = QStringLiteral("Not updated: <");
const QString ReasonSeparator = QStringLiteral(">; Reason: ");
const QString PartialFolderName = QStringLiteral(".vireo-partial");

QString warningText(int failed)
{
    return QStringLiteral("Warning: Updating process is NOT done! %1 files have NOT been updated for some reasons.")
        .arg(failed);
}

QString cleanupText(int removed)
{
    return QStringLiteral("Cleanup procedure done. Removed %1 files.").arg(removed);
}

enum Fault {
    NoFault,
    NotFound,
    InternalError,
    Unavailable,
    CutMidBody,
    CloseWithoutAnswer,
    Stall,
    RedirectToFile,
    RedirectToMissing,
    RedirectToError,
    RedirectLoop,
    FlippedByte,
    WrongSize,
    FaultKinds
};

const std::array<const char *, FaultKinds> FaultNames{
    "none", "404 Not Found", "500 Internal Server Error", "503 Service Unavailable",
    "cut mid-body", "closed without answer", "stall", "redirect to the file",
    "redirect to a missing file", "redirect to an error", "redirect loop", "one byte flipped",
    "wrong size"};

// When "Cancel" is pressed, counted from the arrival of the chosen file request at the server:
// before its (delayed) answer is sent, while the answer is delayed, racing a quick answer, or
// right after a failing answer, while the download reports it or waits to try again.
enum class CancelMode { None, BeforeAnswer, DuringDelayedAnswer, Racing, AtError };

// Bounded draws from the standard engine, computed here rather than with the standard
// distributions, whose results differ between library implementations.
class Random
{
public:
    Random(quint32 seed, quint32 stream)
    {
        std::seed_seq sequence{seed, stream};
        engine.seed(sequence);
    }
    int below(int n) { return n <= 0 ? 0 : int(engine() % quint32(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    QByteArray bytes(int size)
    {
        QByteArray data(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            data[i] = char(engine() & 0xFF);
        return data;
    }
    // Small file sizes: some empty, many tiny, the rest up to SmallFileLimit.
    int smallSize()
    {
        const int kind = below(100);
        if (kind < 5)
            return 0;
        if (kind < 35)
            return between(1, 64);
        return between(65, SmallFileLimit);
    }

private:
    std::mt19937 engine;
};

struct PublishedFile
{
    QString path; // relative to the target folder and to the server folder
    QByteArray content;
    bool reserve = false;
};

struct PublishedPackage
{
    QString name;
    QVector<PublishedFile> files;
};

// Every file and folder below a folder, by relative path, without following links.
struct Tree
{
    QMap<QString, QByteArray> files;
    QSet<QString> dirs;
};

// Entries for which `excluded` holds are left out, folders with all they contain.
void scanInto(Tree &tree, const QString &root, const QString &prefix,
              const std::function<bool(const QString &)> &excluded)
{
    const QFileInfoList entries = QDir(root + prefix).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : entries) {
        const QString relative = prefix.isEmpty() ? info.fileName() : prefix.mid(1) + "/" + info.fileName();
        if (excluded && excluded(relative))
            continue;
        if (info.isDir() && !info.isSymLink()) {
            tree.dirs.insert(relative);
            scanInto(tree, root, "/" + relative, excluded);
        } else {
            tree.files.insert(relative, readFile(info.filePath()));
        }
    }
}

Tree scan(const QString &root, const std::function<bool(const QString &)> &excluded = {})
{
    Tree tree;
    if (QFileInfo(root).isDir())
        scanInto(tree, root, QString(), excluded);
    return tree;
}

std::optional<QByteArray> fileIn(const Tree &tree, const QString &path)
{
    const auto found = tree.files.constFind(path);
    if (found == tree.files.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QByteArray> fileAt(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return std::nullopt;
    return readFile(path);
}

QString describe(const std::optional<QByteArray> &content)
{
    if (!content)
        return QStringLiteral("absent");
    return QStringLiteral("%1 bytes, md5 %2").arg(content->size()).arg(md5Of(*content).left(8));
}

bool isBelow(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// The state the installed-file check gives a file: 0 current, 1 out of date, -1 missing.
int checkState(const std::optional<QByteArray> &installed, const PublishedFile &file)
{
    if (!installed)
        return -1;
    if (installed->size() != file.content.size())
        return 1;
    if (file.reserve)
        return 0;
    return *installed == file.content ? 0 : 1;
}

QString statusTextOf(const QVector<int> &states)
{
    bool current = false, outdated = false, missing = false;
    for (int state : states) {
        current |= state == 0;
        outdated |= state == 1;
        missing |= state == -1;
    }
    if (!current && !outdated && !missing)
        return QStringLiteral("Unknown state");
    if (current && !outdated && !missing)
        return QStringLiteral("Up-to-date");
    if (missing && !current && !outdated)
        return QStringLiteral("Not installed");
    return QStringLiteral("Out-of-date");
}

// Calls back for every event a watched object receives, before the object handles it.
class EventHook : public QObject
{
public:
    explicit EventHook(std::function<void(QEvent *)> callback) : callback(std::move(callback)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        callback(event);
        return false;
    }

private:
    std::function<void(QEvent *)> callback;
};

// Runs the event loop until the button is enabled, woken by the button's own EnabledChange
// event, so that nothing waits longer than the program needs.
bool waitUntilEnabled(QPushButton *button, int timeoutMs)
{
    if (button->isEnabled())
        return true;
    QEventLoop loop;
    EventHook hook([&](QEvent *event) {
        if (event->type() == QEvent::EnabledChange && button->isEnabled())
            loop.quit();
    });
    button->installEventFilter(&hook);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    button->removeEventFilter(&hook);
    return button->isEnabled();
}

void press(QPushButton *button)
{
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
}

struct RequestRecord
{
    QString key;    // package file path, or DataKeyPrefix + data file name
    Fault fault;    // as applied
    QByteArray body; // the body of a complete 200 answer with wrong content
};

// What one run plans and what the server saw of it.
struct RunState
{
    int number = 0;
    QVector<Fault> faults; // by file request, in arrival order
    int cancelAt = -1;     // file request after which "Cancel" is pressed
    CancelMode cancelMode = CancelMode::None;
    int answerDelayMs = 0;
    int pressDelayMs = 0;
    bool failIndexOnce = false;
    bool fullDisk = false;
    QStringList selected;
    int fileRequests = 0;
    QString lastFileRequest;
    bool cancelPressed = false;
    QVector<RequestRecord> log;
    QObject timers; // owns the run's pending cancel press; dies with the run
};

// Warnings the toolkit prints while a run is going on, for the run to report.
QStringList *runWarnings = nullptr;
QString *lastFileRequest = nullptr; // of the run, for the warnings
QtMessageHandler previousHandler = nullptr;

void recordWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (runWarnings && (type == QtWarningMsg || type == QtCriticalMsg))
        runWarnings->append(message + (lastFileRequest && !lastFileRequest->isEmpty()
                                           ? QStringLiteral(" [after file request %1]").arg(*lastFileRequest)
                                           : QString()));
    previousHandler(type, context, message);
}

// A crash ends the process before any report: the run in progress is named on the way out.
char crashNote[160] = "";
struct sigaction previousActions[3];
const int fatalSignals[3] = {SIGSEGV, SIGABRT, SIGBUS};

void noteCrash(int signalNumber)
{
    if (crashNote[0])
        (void)!write(STDERR_FILENO, crashNote, strlen(crashNote));
    for (int i = 0; i < 3; ++i)
        if (fatalSignals[i] == signalNumber)
            sigaction(signalNumber, &previousActions[i], nullptr);
    raise(signalNumber);
}

struct Totals
{
    int runs = 0;
    int sessions = 0;
    int cancelAttempts = 0;
    int cancelsAtError = 0;
    int decidedByReport = 0;
    int spuriousTimeouts = 0;
    int cancelledRuns = 0;
    int fullDiskRuns = 0;
    int pluginRuns = 0;
    int indexFaults = 0;
    std::array<int, FaultKinds> faults{};
    int fileRequests = 0;
    int filesChecked = 0;
    int downloadsExpectedToSucceed = 0;
    int downloadsExpectedToFail = 0;
    int filesLost = 0;
    int outcomeMismatches = 0;
    int mixedPackages = 0;
    int strayEntries = 0;
    int outsideChanges = 0;
    int summaryMismatches = 0;
    int cleanupMismatches = 0;
    int statusMismatches = 0;
    int toolkitWarnings = 0;
    int successSummaries = 0;
    int warningSummaries = 0;
    qint64 milliseconds = 0;
};

} // namespace

class TestFaultRuns : public QObject
{
    Q_OBJECT

    struct Session
    {
        int number = 0;
        std::unique_ptr<Random> random;
        bool pluginMode = false;
        std::unique_ptr<QTemporaryDir> workspace;
        std::unique_ptr<PackageServer> server;
        std::unique_ptr<AppHarness> app;
        QString target;
        QString pluginFolder; // the folder above the target in plugin mode
        QVector<PublishedPackage> packages;
        QStringList deleteEntries; // delete-index lines, without their line break
        QMap<QString, QByteArray> dataFiles; // published plugin data files; absent: not on the server
        QSet<QString> userFiles; // relative to the target
        int counter = 0;
        int parallel = 1;
        bool broken = false;
    };

public:
    TestFaultRuns()
    {
        // One function covers every run: a few seconds in an ordinary build, but minutes under a
        // sanitizer that unwinds the stack on every allocation, beyond the usual five-minute limit
        // of a test function. The test's own limit in the test runner is ten minutes.
        if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
            qputenv("QTEST_FUNCTION_TIMEOUT", "600000");
    }

private:
    quint32 seed = DefaultSeed;
    std::unique_ptr<Session> session;
    RunState *currentRun = nullptr;
    Totals totals;
    QStringList problems;
    int problemsInRun = 0;
    bool trace = false;

    // ---------------------------------------------------------------- collection building

    QString uniqueName(const QString &stem)
    {
        return QStringLiteral("%1 %2").arg(stem).arg(++session->counter);
    }

    QString newPackageName()
    {
        static const QStringList stems{"Airbus A320", "Boeing 737", "Cessna 172", "Dash8",
                                       "Embraer E190", "Fokker 100", "Gulfstream", "Hawker 800"};
        return uniqueName(stems.at(session->random->below(stems.size())));
    }

    QString newFilePath(const PublishedPackage &package)
    {
        static const QStringList shapes{"%1.obj", "textures/%1.png", "textures/night lit %1.png",
                                        "sub/deep/%1.txt", "sounds/%1.wav", "lod %1.obj", "%1.dds"};
        const QString shape = shapes.at(session->random->below(shapes.size()));
        return package.name + QLatin1Char('/') + shape.arg(++session->counter);
    }

    PublishedPackage newPackage(int files)
    {
        Random &random = *session->random;
        PublishedPackage package{newPackageName(), {}};
        for (int i = 0; i < files; ++i)
            package.files.append({newFilePath(package), random.bytes(random.smallSize()), false});
        return package;
    }

    QVector<PublishedFile *> allFiles()
    {
        QVector<PublishedFile *> files;
        for (PublishedPackage &package : session->packages)
            for (PublishedFile &file : package.files)
                files.append(&file);
        return files;
    }

    const PublishedFile *publishedFile(const QString &path) const
    {
        for (const PublishedPackage &package : session->packages)
            for (const PublishedFile &file : package.files)
                if (file.path == path)
                    return &file;
        return nullptr;
    }

    void ensureOneReserveFile()
    {
        const QVector<PublishedFile *> files = allFiles();
        int reserves = 0;
        for (const PublishedFile *file : files)
            reserves += file->reserve;
        if (reserves == 0 && !files.isEmpty())
            files.at(session->random->below(files.size()))->reserve = true;
    }

    bool coversUserFile(const QString &path) const
    {
        for (const QString &user : session->userFiles)
            if (isBelow(user, path))
                return true;
        return false;
    }

    bool coversPublishedFile(const QString &path) const
    {
        for (const PublishedPackage &package : session->packages)
            for (const PublishedFile &file : package.files)
                if (isBelow(file.path, path) || isBelow(path, file.path))
                    return true;
        return false;
    }

    void addDeleteEntry(const QString &path)
    {
        Random &random = *session->random;
        const int number = random.between(1, 99);
        // The delete index never names what the index publishes or what the user made.
        const QString inside = QDir::cleanPath(path.trimmed());
        if (!inside.isEmpty() && !inside.startsWith("..") && inside != "."
            && (coversUserFile(inside) || coversPublishedFile(inside)))
            return;
        // Some lines end right after the path with blanks around it; the path is trimmed.
        if (random.chance(25))
            session->deleteEntries.append(QStringLiteral("%1%  %2  ").arg(number).arg(path));
        else
            session->deleteEntries.append(QStringLiteral("%1%%2%").arg(number).arg(path));
        while (session->deleteEntries.size() > 10)
            session->deleteEntries.removeFirst();
    }

    void writeInstalled(const QString &relative, const QByteArray &content)
    {
        writeFile(session->target + QLatin1Char('/') + relative, content);
    }

    void addUserFile(const QString &relative)
    {
        writeInstalled(relative, session->random->bytes(session->random->between(0, 200)));
        session->userFiles.insert(relative);
    }

    // Files of an old package or of an old version that no index names any more, to be removed
    // by the delete index.
    void addLeftovers()
    {
        Random &random = *session->random;
        if (random.chance(60) || session->packages.isEmpty()) {
            const QString folder = uniqueName(QStringLiteral("Old Package"));
            const int files = random.between(1, 3);
            for (int i = 0; i < files; ++i)
                writeInstalled(folder + (i == 2 ? "/sub/" : "/") + uniqueName("old") + ".obj", random.bytes(random.between(0, 300)));
            addDeleteEntry(folder);
        } else {
            const PublishedPackage &package = session->packages.at(random.below(session->packages.size()));
            const QString file = package.name + "/" + uniqueName("obsolete") + ".obj";
            writeInstalled(file, random.bytes(random.between(0, 300)));
            addDeleteEntry(file);
        }
    }

    void buildSession(int number)
    {
        session = std::make_unique<Session>();
        session->number = number;
        session->random = std::make_unique<Random>(seed, quint32(number));
        Random &random = *session->random;
        session->pluginMode = random.chance(30);
        session->workspace = std::make_unique<QTemporaryDir>();
        session->server = std::make_unique<PackageServer>();
        const QString workspace = session->workspace->path();
        if (session->pluginMode) {
            session->pluginFolder = workspace + "/X-Plane 12/Resources/plugins/X-IvAp Resources";
            session->target = session->pluginFolder + "/CSL";
            writeFile(session->pluginFolder + "/X-IvAp.xpl", random.bytes(100));
        } else {
            session->target = workspace + "/Sim Models";
        }
        QDir().mkpath(session->target);
        // Places outside the target that must never change.
        writeFile(workspace + "/outside/keep.txt", "keep me");
        writeFile(workspace + "/outside/deep/more.bin", random.bytes(500));
        writeFile(workspace + "/sibling.txt", "sibling");

        const int packageCount = random.between(2, 4);
        QVector<int> fileCounts(packageCount, 1);
        for (int extra = random.between(5, 15) - packageCount; extra > 0; --extra)
            ++fileCounts[random.below(packageCount)];
        for (int files : fileCounts)
            session->packages.append(newPackage(files));
        ensureOneReserveFile();

        for (PublishedFile *file : allFiles()) {
            const int kind = random.below(100);
            if (kind < 35) {
                writeInstalled(file->path, file->content);
            } else if (kind < 47 && !file->content.isEmpty()) {
                QByteArray stale = file->content;
                const int at = random.below(stale.size());
                stale[at] = char(stale.at(at) ^ 0x21);
                writeInstalled(file->path, stale); // same size, other content
            } else if (kind < 62) {
                writeInstalled(file->path, random.bytes(random.smallSize()));
            } else if (kind < 65 && !file->reserve) {
                // A folder where the file belongs, holding a file of the user's.
                addUserFile(file->path + "/user inside.txt");
            }
            // Otherwise missing.
        }

        addUserFile(QStringLiteral("My notes.txt"));
        addUserFile(QStringLiteral("Custom Aircraft/custom.obj"));
        addUserFile(session->packages.first().name + "/my livery.png");
        if (random.chance(50))
            addUserFile(QStringLiteral(".hidden settings"));

        addLeftovers();
        if (random.chance(50))
            addLeftovers();
        addDeleteEntry(QStringLiteral("Never There/ghost.obj"));
        if (random.chance(35)) {
            // Entries that point outside the target or at it: never applied.
            static const QStringList hostile{"../outside/keep.txt", "../sibling.txt", "Custom/../../outside",
                                             "../X-IvAp.xpl", ".", "..", " "};
            addDeleteEntry(hostile.at(random.below(hostile.size())));
        }

        if (session->pluginMode) {
            for (const QString &name : DataFileNames) {
                if (random.chance(85))
                    session->dataFiles.insert(name, random.bytes(random.between(1, 300)));
                const QString installed = session->pluginFolder + "/" + name;
                const int kind = random.below(100);
                if (kind < 20 && session->dataFiles.contains(name))
                    writeFile(installed, session->dataFiles.value(name));
                else if (kind < 70)
                    writeFile(installed, random.bytes(random.between(1, 300)));
                if (random.chance(20))
                    writeFile(installed + ".backup", random.bytes(random.between(1, 300))); // left over
            }
        }

        if (!session->server->start()) {
            problem("setup", "the test server does not start");
            session->broken = true;
            return;
        }
        session->server->setHandler([this](const Request &request) { return answerFor(request); });
        session->parallel = ParallelDownloads[std::size_t(number) % ParallelDownloads.size()];
        QSettings(SettingsKeys::Organisation, SettingsKeys::Application)
            .setValue(SettingsKeys::DownloadsAtOnce, session->parallel);
        session->app = std::make_unique<AppHarness>(session->server->base(), session->target);
        ++totals.sessions;
    }

    // Changes between the runs of a session: new versions, new and withdrawn files and packages,
    // and the user's own changes to the installed tree.
    void perturb()
    {
        Random &random = *session->random;
        QVector<PublishedFile *> files = allFiles();
        const int newVersions = random.between(0, 3);
        for (int i = 0; i < newVersions && !files.isEmpty(); ++i) {
            PublishedFile *file = files.at(random.below(files.size()));
            const bool sameSize = random.chance(30);
            file->content = sameSize ? random.bytes(file->content.size()) : random.bytes(random.smallSize());
        }
        if (random.chance(20)) {
            PublishedPackage &package = session->packages[random.below(session->packages.size())];
            package.files.append({newFilePath(package), random.bytes(random.smallSize()), false});
        }
        if (random.chance(12)) {
            PublishedPackage &package = session->packages[random.below(session->packages.size())];
            if (package.files.size() > 1) {
                const PublishedFile withdrawn = package.files.takeAt(random.below(package.files.size()));
                if (random.chance(60) && !coversUserFile(withdrawn.path))
                    addDeleteEntry(withdrawn.path);
            }
        }
        if (random.chance(10) && session->packages.size() < 5)
            session->packages.append(newPackage(random.between(1, 3)));
        if (random.chance(8) && session->packages.size() > 2) {
            const PublishedPackage withdrawn = session->packages.takeAt(random.below(session->packages.size()));
            if (random.chance(60)) {
                if (!coversUserFile(withdrawn.name))
                    addDeleteEntry(withdrawn.name);
                else
                    for (const PublishedFile &file : withdrawn.files)
                        if (!coversUserFile(file.path))
                            addDeleteEntry(file.path);
            }
        }
        ensureOneReserveFile();

        files = allFiles();
        if (random.chance(30) && !files.isEmpty()) {
            const PublishedFile *file = files.at(random.below(files.size()));
            if (!coversUserFile(file->path))
                QFile::remove(session->target + "/" + file->path);
        }
        if (random.chance(30) && !files.isEmpty()) {
            const PublishedFile *file = files.at(random.below(files.size()));
            const int size = random.chance(50) ? file->content.size() : random.smallSize();
            const QByteArray content = random.bytes(size);
            if (!coversUserFile(file->path))
                writeInstalled(file->path, content);
        }
        if (random.chance(20)) {
            const PublishedPackage &package = session->packages.at(random.below(session->packages.size()));
            addUserFile(package.name + "/" + uniqueName("user") + ".txt");
        }
        if (random.chance(35))
            addLeftovers();

        if (session->pluginMode) {
            for (const QString &name : DataFileNames) {
                if (random.chance(25))
                    session->dataFiles.insert(name, random.bytes(random.between(1, 300)));
                if (random.chance(5))
                    session->dataFiles.remove(name);
                if (random.chance(8))
                    QFile::remove(session->pluginFolder + "/" + name);
            }
        }
    }

    // Makes one selected file larger than the full-disk limit, so that exactly that one cannot
    // be written.
    void prepareFullDisk(const QStringList &selected)
    {
        Random &random = *session->random;
        QVector<PublishedFile *> candidates;
        for (PublishedPackage &package : session->packages)
            if (selected.contains(package.name))
                for (PublishedFile &file : package.files)
                    candidates.append(&file);
        if (candidates.isEmpty())
            return;
        PublishedFile *file = candidates.at(random.below(candidates.size()));
        file->content = random.bytes(random.between(LargeFileMinimum, 12000));
        // Other large files of earlier full-disk runs are made small again.
        for (PublishedFile *other : allFiles())
            if (other != file && other->content.size() > SmallFileLimit)
                other->content = random.bytes(random.between(65, SmallFileLimit));
    }

    QByteArray indexText() const
    {
        QByteArray index = headerLine();
        for (const PublishedPackage &package : session->packages) {
            qint64 size = 0;
            QByteArray lines;
            for (const PublishedFile &file : package.files) {
                size += file.content.size();
                if (file.reserve)
                    lines += QStringLiteral("10%%1%%2%Reserve%\n").arg(file.path).arg(file.content.size()).toUtf8();
                else
                    lines += fileLine(file.path, file.content);
            }
            index += packageLine(package.name, size) + lines;
        }
        return index;
    }

    void publishCollection()
    {
        const QString folder = session->server->published();
        QDir(folder).removeRecursively();
        for (const PublishedPackage &package : session->packages)
            for (const PublishedFile &file : package.files)
                writeFile(folder + "/" + file.path, file.content);
        for (auto it = session->dataFiles.cbegin(); it != session->dataFiles.cend(); ++it)
            writeFile(folder + "/" + it.key(), it.value());
        for (const PublishedPackage &package : session->packages)
            writeFile(folder + "/" + package.name + InfoSuffix, "Info about " + package.name.toUtf8() + "\n");
        writeFile(folder + "/" + IndexName, indexText());
        QByteArray deleteIndex;
        for (const QString &line : session->deleteEntries)
            deleteIndex += line.toUtf8() + "\n";
        writeFile(folder + "/" + DeleteIndexName, deleteIndex);
    }

    // ---------------------------------------------------------------- the server's side

    std::optional<QByteArray> publishedContent(const QString &key) const
    {
        if (key.startsWith(DataKeyPrefix)) {
            const QString name = key.mid(DataKeyPrefix.size());
            if (!session->dataFiles.contains(name))
                return std::nullopt;
            return session->dataFiles.value(name);
        }
        const PublishedFile *file = publishedFile(key);
        return file ? std::optional<QByteArray>(file->content) : std::nullopt;
    }

    QString serverOrigin() const
    {
        return session->server->baseUrl().chopped(1); // "http://127.0.0.1:PORT"
    }

    std::optional<Response> answerFor(const Request &request)
    {
        RunState *run = currentRun;
        if (!run || !session)
            return std::nullopt;
        const QByteArray raw = request.rawPath;
        const int queryAt = raw.indexOf('?');
        const QByteArray query = queryAt < 0 ? QByteArray() : raw.mid(queryAt + 1);
        const QByteArray rawPath = queryAt < 0 ? raw : raw.left(queryAt);

        if (request.path.startsWith("/gone/error"))
            return Response::status(500, "Internal Server Error");
        if (!request.path.startsWith(ServerFolder))
            return std::nullopt; // "/gone/...": 404 from the empty root
        const QString relative = request.path.mid(ServerFolder.size());
        if (relative == IndexName || relative == DeleteIndexName) {
            if (relative == IndexName && run->failIndexOnce) {
                run->failIndexOnce = false;
                ++totals.indexFaults;
                return Response::status(503, "Service Unavailable");
            }
            return std::nullopt;
        }
        if (relative.endsWith(InfoSuffix))
            return std::nullopt;
        if (trace && !query.isEmpty())
            qInfo("run %d: request %s", run->number, raw.constData());
        if (query.startsWith("loop=")) {
            const int hop = query.mid(5).toInt() + 1;
            return Response::redirect(serverOrigin() + QString::fromUtf8(rawPath) + "?loop=" + QString::number(hop), 302);
        }
        if (!query.isEmpty())
            return std::nullopt; // the target of a redirect to the file

        const bool dataFile = session->pluginMode && DataFileNames.contains(relative);
        const QString key = dataFile ? DataKeyPrefix + relative : relative;
        const int number = run->fileRequests++;
        ++totals.fileRequests;
        run->lastFileRequest = QStringLiteral("%1, %2").arg(number).arg(relative);
        if (trace)
            qInfo("run %d: file request %d: %s", run->number, number, raw.constData());
        Fault fault = number < run->faults.size() ? run->faults.at(number) : NoFault;
        const std::optional<QByteArray> content = publishedContent(key);
        // Plugin data files have no index line to check them against: wrong content would be
        // taken as it is, so they get a failing answer instead.
        if (dataFile && (fault == FlippedByte || fault == WrongSize))
            fault = InternalError;
        if (!content && (fault == CutMidBody || fault == FlippedByte || fault == WrongSize))
            fault = NotFound;
        if (fault == CutMidBody && content->isEmpty())
            fault = CloseWithoutAnswer;
        if (fault == FlippedByte && content->isEmpty())
            fault = WrongSize;

        static const int redirectCodes[] = {301, 302, 303, 307, 308};
        const int redirectCode = redirectCodes[number % 5];
        Response response;
        QByteArray body;
        switch (fault) {
        case NoFault: break; // the file from the server folder
        case NotFound: response = Response::status(404, "Not Found"); break;
        case InternalError: response = Response::status(500, "Internal Server Error"); break;
        case Unavailable: response = Response::status(503, "Service Unavailable"); break;
        case CutMidBody: response = Response::cutOff(number % content->size()); break;
        case CloseWithoutAnswer: response = Response::closeWithoutAnswer(); break;
        case Stall: response = Response::stall(); break;
        case RedirectToFile:
            response = Response::redirect(serverOrigin() + QString::fromUtf8(rawPath) + "?redirected=1", redirectCode);
            break;
        case RedirectToMissing:
            response = Response::redirect(serverOrigin() + "/gone/" + QString::number(number) + ".obj", redirectCode);
            break;
        case RedirectToError:
            response = Response::redirect(serverOrigin() + "/gone/error", redirectCode);
            break;
        case RedirectLoop:
            response = Response::redirect(serverOrigin() + QString::fromUtf8(rawPath) + "?loop=1", 302);
            break;
        case FlippedByte:
            body = *content;
            body[number % body.size()] = char(body.at(number % body.size()) ^ 0x5A);
            response = Response::body(body);
            break;
        case WrongSize:
            body = (number % 2 == 0 || content->isEmpty()) ? *content + QByteArray("extra", 1 + number % 5)
                                                            : content->left(content->size() - 1);
            response = Response::body(body);
            break;
        case FaultKinds: break;
        }
        ++totals.faults[fault];
        run->log.append({key, fault, body});
        if (trace)
            qInfo("run %d: file request %d answered with \"%s\"%s", run->number, number, FaultNames[fault],
                  number == run->cancelAt ? ", then Cancel" : "");

        if (number == run->cancelAt && run->cancelMode == CancelMode::AtError) {
            // The failing answer goes out now and "Cancel" follows at once: it meets the download
            // while its failure is reported, or while it waits to be tried again.
            QTimer::singleShot(0, &run->timers, [this] {
                ++totals.cancelsAtError;
                pressCancel();
            });
        } else if (number == run->cancelAt) {
            response.delayMs = run->answerDelayMs;
            QTimer::singleShot(run->pressDelayMs, &run->timers, [this] { pressCancel(); });
        }
        return response;
    }

    void pressCancel()
    {
        if (!session || !session->app)
            return;
        QPushButton *cancel = session->app->button("CancelButton");
        if (!cancel->isEnabled())
            return; // the update has ended already
        if (currentRun)
            currentRun->cancelPressed = true;
        press(cancel);
    }

    // ---------------------------------------------------------------- reporting

    QString runLabel(int run) const
    {
        return QStringLiteral("run %1 (seed 0x%2, session %3, %4 at once; replay with VIREO_FAULT_RUN=%1 VIREO_FAULT_SEED=0x%2)")
            .arg(run)
            .arg(seed, 0, 16)
            .arg(run / RunsPerSession)
            .arg(session ? session->parallel : 0);
    }

    void problem(const char *category, const QString &text)
    {
        ++problemsInRun;
        const int run = currentRun ? currentRun->number : -1;
        if (problems.size() < 40)
            problems.append(QStringLiteral("%1: [%2] %3").arg(runLabel(run), QLatin1String(category), text));
    }

    // ---------------------------------------------------------------- one run

    struct Need
    {
        QString key;
        bool dataFile = false;
        const PublishedFile *file = nullptr; // package files
        std::optional<QByteArray> before;
        std::optional<QByteArray> backupBefore; // data files
        bool blockedByFolder = false;
    };

    // The package a need switches with: the plugin data files make one of their own.
    QString unitOf(const Need &need) const
    {
        return need.dataFile ? DataKeyPrefix : ownerOf(need.key);
    }

    // The package whose files lie in the path's first folder, when exactly one package's do.
    QString ownerOf(const QString &path) const
    {
        const QString folder = path.section(QLatin1Char('/'), 0, 0);
        QString owner;
        for (const PublishedPackage &package : session->packages)
            for (const PublishedFile &file : package.files)
                if (file.path.section(QLatin1Char('/'), 0, 0) == folder && file.path.contains(QLatin1Char('/'))) {
                    if (!owner.isEmpty() && owner != package.name)
                        return QString();
                    owner = package.name;
                }
        return owner;
    }

    QString keyOfMessagePath(const QString &path) const
    {
        if (path.startsWith(session->target + "/"))
            return path.mid(session->target.size() + 1);
        if (session->pluginMode && path.startsWith(session->pluginFolder + "/"))
            return DataKeyPrefix + path.mid(session->pluginFolder.size() + 1);
        return QStringLiteral("?") + path;
    }

    // The delete-index paths as the clean-up resolves them, relative to the target; entries
    // that do not lie strictly inside the target are left out.
    QStringList deletePaths() const
    {
        QStringList paths;
        const QString target = QDir::cleanPath(session->target);
        for (const QString &line : session->deleteEntries) {
            const QStringList fields = line.split(QLatin1Char('%'));
            if (fields.size() < 2)
                continue;
            const QString relative = fields.at(1).trimmed();
            if (relative.isEmpty())
                continue;
            const QString full = QDir::cleanPath(target + "/" + relative);
            if (full.startsWith(target + "/"))
                paths.append(full.mid(target.size() + 1));
        }
        return paths;
    }

    static bool namedBy(const QStringList &deletePaths, const QString &path)
    {
        for (const QString &named : deletePaths)
            if (isBelow(path, named))
                return true;
        return false;
    }

    bool outsideExcluded(const QString &relative) const
    {
        const QString full = session->workspace->path() + "/" + relative;
        if (isBelow(full, session->target))
            return true;
        if (session->pluginMode)
            for (const QString &name : DataFileNames)
                if (full == session->pluginFolder + "/" + name || full == session->pluginFolder + "/" + name + ".backup")
                    return true;
        return false;
    }

    // The program's messages since the last call; the list is emptied as its "Clear" action does,
    // so that it stays short however many runs a window sees.
    QStringList takeMessages()
    {
        QListWidget *list = session->app->messageList();
        QStringList lines;
        for (int row = 0; row < list->count(); ++row)
            lines << list->item(row)->text();
        list->clear();
        return lines;
    }

    // Presses "Index" ("Update") and waits until the index run (the update and the index run
    // after it) has ended, that is until "Index" is enabled again.
    bool pressAndWait(const char *buttonName)
    {
        AppHarness &app = *session->app;
        press(app.button(buttonName));
        return waitUntilEnabled(app.button("PrevButton"), RunTimeoutMs);
    }

    void runOne(int runNumber, bool firstOfSession)
    {
        RunState run;
        run.number = runNumber;
        problemsInRun = 0;
        currentRun = &run;
        QStringList warnings;
        runWarnings = &warnings;
        lastFileRequest = &run.lastFileRequest;
        qsnprintf(crashNote, sizeof crashNote, "\n*** crashed in run %d (seed 0x%x); replay with VIREO_FAULT_RUN=%d VIREO_FAULT_SEED=0x%x\n",
                  runNumber, seed, runNumber, seed);
        const auto stopRecording = qScopeGuard([] {
            runWarnings = nullptr;
            lastFileRequest = nullptr;
        });
        ++totals.runs;
        if (!firstOfSession)
            perturb();
        Random &random = *session->random;
        AppHarness &app = *session->app;

        // Selection, drawn before anything depends on the installed tree.
        QStringList names;
        for (const PublishedPackage &package : session->packages)
            names.append(package.name);
        const int selection = random.below(100);
        if (selection < 45) {
            run.selected = names;
        } else if (selection < 90) {
            for (const QString &name : names)
                if (random.chance(50))
                    run.selected.append(name);
            if (run.selected.isEmpty())
                run.selected.append(names.at(random.below(names.size())));
        }
        run.fullDisk = random.chance(8) && !run.selected.isEmpty();
        if (run.fullDisk) {
            prepareFullDisk(run.selected);
            ++totals.fullDiskRuns;
        }
        static const int rates[] = {0, 0, 15, 30, 50, 75};
        const int rate = rates[random.below(6)];
        for (int i = 0; i < 40; ++i)
            run.faults.append(random.chance(rate) ? Fault(random.between(1, FaultKinds - 1)) : NoFault);
        run.failIndexOnce = random.chance(4);
        const bool cancel = random.chance(25);
        const int cancelMode = random.below(4);
        const int cancelDraw = random.below(1000);
        const int delayDraw = random.below(1000);
        const int pressDraw = random.below(1000);

        publishCollection();
        const Tree before = scanTarget();
        const Tree outsideBefore = scan(session->workspace->path(), [this](const QString &r) { return outsideExcluded(r); });
        QMap<QString, std::optional<QByteArray>> dataBefore;
        if (session->pluginMode) {
            for (const QString &name : DataFileNames) {
                dataBefore.insert(name, fileAt(session->pluginFolder + "/" + name));
                dataBefore.insert(name + ".backup", fileAt(session->pluginFolder + "/" + name + ".backup"));
            }
            ++totals.pluginRuns;
        }

        // What the update will have to fetch, in its order.
        QVector<Need> needs;
        if (session->pluginMode)
            for (const QString &name : DataFileNames)
                needs.append({DataKeyPrefix + name, true, nullptr, dataBefore.value(name), dataBefore.value(name + ".backup"), false});
        for (const PublishedPackage &package : session->packages) {
            if (!run.selected.contains(package.name))
                continue;
            for (const PublishedFile &file : package.files) {
                const std::optional<QByteArray> installed = fileIn(before, file.path);
                if (checkState(installed, file) != 0)
                    needs.append({file.path, false, &file, installed, std::nullopt, before.dirs.contains(file.path)});
            }
        }
        if (cancel) {
            ++totals.cancelAttempts;
            run.cancelAt = cancelDraw % (needs.size() + 1);
            switch (cancelMode) {
            case 0:
                run.cancelMode = CancelMode::BeforeAnswer;
                run.answerDelayMs = 120;
                run.pressDelayMs = 0;
                break;
            case 1:
                run.cancelMode = CancelMode::DuringDelayedAnswer;
                run.answerDelayMs = 40 + delayDraw % 110;
                run.pressDelayMs = 5 + pressDraw % (run.answerDelayMs - 20);
                break;
            case 2:
                run.cancelMode = CancelMode::Racing;
                run.answerDelayMs = delayDraw % 16;
                run.pressDelayMs = pressDraw % 21;
                break;
            default: {
                run.cancelMode = CancelMode::AtError;
                static const Fault failing[] = {NotFound, InternalError, Unavailable, CutMidBody, RedirectToMissing};
                if (run.cancelAt < run.faults.size())
                    run.faults[run.cancelAt] = failing[delayDraw % 5];
                break;
            }
            }
        }

        // Index.
        takeMessages();
        const bool indexFault = run.failIndexOnce;
        if (!pressAndWait("PrevButton")) {
            problem("hang", "the index run did not end");
            session->broken = true;
            currentRun = nullptr;
            return;
        }
        if (indexFault) {
            const QStringList messages = takeMessages();
            if (!messages.contains(IndexFailedText) || app.button("NextButton")->isEnabled())
                problem("index", "a failed index download did not end the index run as failed:\n  "
                                     + messages.join("\n  "));
        }
        for (int attempt = 0; !app.button("NextButton")->isEnabled(); ++attempt) {
            if (attempt == 3) {
                problem("index", "the index run keeps failing: " + takeMessages().join(" | "));
                session->broken = true;
                currentRun = nullptr;
                return;
            }
            if (!pressAndWait("PrevButton")) {
                problem("hang", "the index run did not end");
                session->broken = true;
                currentRun = nullptr;
                return;
            }
        }

        if (run.selected.isEmpty())
            app.table()->clearSelection();
        else
            app.selectPackages(run.selected);
        takeMessages();

        // Update, on a full disk if planned.
        rlimit original{};
        if (run.fullDisk) {
            getrlimit(RLIMIT_FSIZE, &original);
            rlimit limited = original;
            limited.rlim_cur = rlim_t(FullDiskLimit);
            setrlimit(RLIMIT_FSIZE, &limited);
        }
        const bool ended = pressAndWait("NextButton");
        if (run.fullDisk)
            setrlimit(RLIMIT_FSIZE, &original);
        if (!ended) {
            problem("hang", "the update run did not end");
            session->broken = true;
            currentRun = nullptr;
            return;
        }
        const QStringList allMessages = takeMessages();
        QStringList messages;
        int indexLine = 0;
        for (; indexLine < allMessages.size(); ++indexLine) {
            if (allMessages.at(indexLine).startsWith(IndexStartText))
                break;
            messages.append(allMessages.at(indexLine));
        }
        const bool afterIndexFailed = allMessages.mid(indexLine).contains(IndexFailedText);

        // A cancelled run winds down after the window has moved on, finishing a package that
        // was switching; it is looked at once it has let go of the target.
        if (!QTest::qWaitFor([this] { return !QFileInfo::exists(session->target + "/" + PartialFolderName + "/lock"); }, 10000))
            problem("hang", "a cancelled run keeps the target locked");
        checkRun(run, needs, before, outsideBefore, messages, afterIndexFailed);
        if (app.button("CancelButton")->isEnabled())
            problem("buttons", "\"Cancel\" is still enabled after the run");
        if (!warnings.isEmpty()) {
            totals.toolkitWarnings += warnings.size();
            problem("warning", "the toolkit warned during the run: " + warnings.join(" | "));
        }
        if (problemsInRun > 0 && problems.size() < 40)
            problems.append(QStringLiteral("  messages of run %1:\n    %2").arg(runNumber).arg(messages.join("\n    ")));
        currentRun = nullptr;
    }

    // The installed tree without the program's partial-download folder, checked on its own.
    Tree scanTarget() const
    {
        return scan(session->target, [](const QString &relative) { return isBelow(relative, PartialFolderName); });
    }

    // After a run that brought every package up to date the partial folder is gone; after any
    // other it holds at most what a later run can use: staged and partial downloads and their
    // validators, never a journal of a switch.
    void checkPartialFolder(bool allDone)
    {
        const QString folder = session->target + "/" + PartialFolderName;
        if (!QFileInfo::exists(folder))
            return;
        if (allDone) {
            ++totals.strayEntries;
            problem("stray", "the partial folder is still there after a finished run: "
                                 + QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(", "));
            return;
        }
        const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &name : names)
            if (!name.endsWith(".part") && !name.endsWith(".validator")) {
                ++totals.strayEntries;
                problem("stray", "unexpected entry in the partial folder: " + name);
            }
    }

    void checkRun(const RunState &run, const QVector<Need> &needs, const Tree &before, const Tree &outsideBefore,
                  const QStringList &messages, bool afterIndexFailed)
    {
        const Tree after = scanTarget();
        const bool cancelled = messages.contains(CancelledText);
        totals.cancelledRuns += cancelled;
        checkPartialFolder(!cancelled && messages.contains(SuccessText) && run.selected.size() == session->packages.size());

        // Downloads started before "Cancel" was pressed. With several at once, and with the
        // lines shown in batches, a file may also have ended (well or not) just before the cancel
        // took hold without its line being shown: the outcome of a cancelled run's files is
        // checked only for loss.
        QStringList started;
        for (const QString &line : messages) {
            if (line == CancelledText)
                break;
            if (line.startsWith(UpdatingStart) && line.endsWith(QLatin1String("...")))
                started.append(keyOfMessagePath(line.mid(UpdatingStart.size()).chopped(3)));
        }
        // The files the end of the run lists as not updated, with their last reasons.
        QMap<QString, QString> reportedFailures;
        for (const QString &line : messages) {
            const int separator = line.indexOf(ReasonSeparator);
            if (line.startsWith(NotUpdatedStart) && separator > 0)
                reportedFailures.insert(keyOfMessagePath(line.mid(NotUpdatedStart.size(), separator - NotUpdatedStart.size())),
                                        line.mid(separator + ReasonSeparator.size()));
        }
        if (cancelled && messages.constLast() != CancelledText)
            problem("cancel", "messages follow the cancel message within the update");

        QSet<QString> needKeys;
        for (const Need &need : needs)
            needKeys.insert(need.key);
        for (const QString &key : started)
            if (!needKeys.contains(key))
                problem("outcome", "a file that was not to be fetched was fetched: " + key);
        for (const RequestRecord &record : run.log)
            if (!needKeys.contains(record.key))
                problem("outcome", "a file that was not to be fetched was requested: " + record.key);

        QMap<QString, QByteArray> expectedNew; // files that must now exist with this content
        int failedAfter = 0;

        // First what each download came to, from its answers and the program's report; then
        // what each package came to: it switches only when every file of it arrived.
        QVector<bool> fetched(needs.size(), false);
        QVector<QByteArray> arrivals(needs.size());
        for (int n = 0; n < needs.size(); ++n) {
            const Need &need = needs.at(n);
            const std::optional<QByteArray> published = publishedContent(need.key);
            // The expected outcome, from the request's fault and the moment of the cancel.
            bool succeeds = false;
            QByteArray arrived = published.value_or(QByteArray());
            const bool didStart = started.contains(need.key);
            QVector<const RequestRecord *> records;
            for (const RequestRecord &candidate : run.log)
                if (candidate.key == need.key)
                    records.append(&candidate);
            if (!records.isEmpty()) {
                // The last answer decides; a "Reserve" file is checked by its size only, so same-sized
                // wrong content is taken.
                const RequestRecord *record = records.constLast();
                if (need.file && need.file->reserve && record->fault == FlippedByte)
                    arrived = record->body;
            }
            arrivals[n] = arrived;
            // Arrived whole in an earlier run whose package did not switch: taken from there, and
            // its content is checked below like any other.
            if (didStart && !cancelled && records.isEmpty()) {
                fetched[n] = published && !reportedFailures.contains(need.key);
                (fetched[n] ? totals.downloadsExpectedToSucceed : totals.downloadsExpectedToFail)++;
                continue;
            }
            if (didStart && !cancelled) {
                const RequestRecord *record = records.constLast();
                const bool lastOk = record->fault == NoFault || record->fault == RedirectToFile
                                    || (need.file && need.file->reserve && record->fault == FlippedByte);
                const bool reported = reportedFailures.contains(need.key);
                // The network layer sends a request again when a reused connection is closed before
                // any answer arrives, and now and then resends the original request of a redirect;
                // then the program's own report tells which answer it got.
                bool repeatedByNetwork = false;
                for (int i = 0; i + 1 < records.size(); ++i)
                    repeatedByNetwork |= records.at(i)->fault == CloseWithoutAnswer || records.at(i)->fault == RedirectToFile
                                         || records.at(i)->fault == RedirectToMissing || records.at(i)->fault == RedirectToError
                                         || records.at(i)->fault == RedirectLoop;
                succeeds = published && lastOk;
                if (repeatedByNetwork && succeeds == reported) {
                    ++totals.decidedByReport;
                    succeeds = published && !reported;
                }
                // A machine under heavy load can keep a good answer from arriving in time.
                if (succeeds && reportedFailures.value(need.key).startsWith(QLatin1String("Error: No data arrived"))) {
                    ++totals.spuriousTimeouts;
                    succeeds = false;
                }
                if (run.fullDisk && published && published->size() > FullDiskLimit)
                    succeeds = false;
                if (need.blockedByFolder)
                    succeeds = false;
                if (succeeds == reported) {
                    ++totals.outcomeMismatches;
                    problem("outcome", QStringLiteral("%1 %2 (answers: %3)")
                                           .arg(need.key, reported ? "is listed as not updated: " + reportedFailures.value(need.key)
                                                                   : QStringLiteral("is not listed as not updated"),
                                                faultNameOf(run, need.key)));
                }
                if (records.size() == 1
                    && (record->fault == NotFound || record->fault == InternalError || record->fault == Unavailable)
                    && !reported) {
                    problem("message", QStringLiteral("no failure reported for %1 (%2)").arg(need.key, FaultNames[record->fault]));
                }
                if (records.size() == 1 && record->fault == NotFound && !messages.contains("Error : 404 - Not Found."))
                    problem("message", QStringLiteral("no \"Error : 404 - Not Found.\" for %1").arg(need.key));
            }
            (succeeds ? totals.downloadsExpectedToSucceed : totals.downloadsExpectedToFail)++;
            fetched[n] = succeeds;
        }

        // Each package is wholly old or wholly new, whatever ended the run.
        const auto nowOf = [&](const Need &need) {
            return need.dataFile ? fileAt(session->pluginFolder + "/" + need.key.mid(DataKeyPrefix.size()))
                                 : fileIn(after, need.key);
        };
        QHash<QString, bool> whole;
        QHash<QString, int> changing;
        QHash<QString, int> changed;
        for (int n = 0; n < needs.size(); ++n) {
            const Need &need = needs.at(n);
            const QString unit = unitOf(need);
            whole[unit] = whole.value(unit, true) && fetched.at(n);
            if (need.blockedByFolder || need.before == std::optional<QByteArray>(arrivals.at(n)))
                continue;
            ++changing[unit];
            changed[unit] += nowOf(need) == std::optional<QByteArray>(arrivals.at(n));
        }
        QHash<QString, bool> switched;
        for (auto it = whole.cbegin(); it != whole.cend(); ++it) {
            const int total = changing.value(it.key());
            const int done = changed.value(it.key());
            if (done > 0 && done < total) {
                ++totals.mixedPackages;
                problem("mixed", QStringLiteral("%1 is half old, half new: %2 of %3 changed files placed")
                                     .arg(it.key() == DataKeyPrefix ? QStringLiteral("the plugin data files") : it.key())
                                     .arg(done)
                                     .arg(total));
            }
            // After a cancel it is not known whether a package switched just before it.
            switched.insert(it.key(), cancelled ? total > 0 && done == total : it.value());
        }
        QStringList deleted;
        for (const QString &path : deletePaths()) {
            const QString owner = ownerOf(path);
            if (switched.contains(owner) ? switched.value(owner) : !cancelled)
                deleted.append(path);
        }

        for (int n = 0; n < needs.size(); ++n) {
            const Need &need = needs.at(n);
            ++totals.filesChecked;
            const std::optional<QByteArray> published = publishedContent(need.key);
            const QByteArray arrived = arrivals.at(n);
            const bool didStart = started.contains(need.key);
            const bool placed = switched.value(unitOf(need));
            if (need.dataFile) {
                checkDataFile(need, published, fetched.at(n), placed, didStart, cancelled, failedAfter);
                continue;
            }
            const std::optional<QByteArray> now = fileIn(after, need.key);
            const bool wasFolder = need.blockedByFolder;
            if (wasFolder) {
                if (!after.dirs.contains(need.key))
                    problem("lost", "the user's folder in the way of " + need.key + " is gone");
            } else if (now != need.before && now != arrived) {
                ++totals.filesLost;
                problem("lost", QStringLiteral("%1 is neither its previous version (%2) nor the published one (%3) but %4")
                                    .arg(need.key, describe(need.before), describe(arrived), describe(now)));
            } else if (cancelled) {
                if (now == arrived && now != need.before)
                    expectedNew.insert(need.key, arrived);
            } else if (placed && now != arrived) {
                ++totals.outcomeMismatches;
                problem("outcome", QStringLiteral("%1 should have been updated (fault: %2) but is %3")
                                       .arg(need.key, faultNameOf(run, need.key), describe(now)));
            } else if (!placed && now != need.before) {
                ++totals.outcomeMismatches;
                problem("outcome", QStringLiteral("%1 should have kept its previous version (fault: %2%3) but is %4")
                                       .arg(need.key, faultNameOf(run, need.key),
                                            fetched.at(n) ? QStringLiteral("; its package did not switch") : QString(),
                                            describe(now)));
            }
            if (placed)
                expectedNew.insert(need.key, arrived);
            if (checkState(now, *need.file) != 0)
                ++failedAfter;
        }

        // Every other file below the target: unchanged, or removed by the delete index.
        int expectedRemoved = 0;
        for (auto it = before.files.cbegin(); it != before.files.cend(); ++it) {
            if (needKeys.contains(it.key()))
                continue;
            ++totals.filesChecked;
            const std::optional<QByteArray> now = fileIn(after, it.key());
            if (namedBy(deleted, it.key())) {
                ++expectedRemoved;
                if (session->userFiles.contains(it.key()))
                    problem("setup", "the delete index names a file of the user's: " + it.key());
                if (now) {
                    ++totals.cleanupMismatches;
                    problem("cleanup", "a file the delete index names is still there: " + it.key());
                }
                continue;
            }
            if (now != std::optional<QByteArray>(it.value())) {
                ++totals.filesLost;
                problem("lost", QStringLiteral("%1%2 changed: was %3, is %4")
                                    .arg(session->userFiles.contains(it.key()) ? "the user's file " : "", it.key(),
                                         describe(it.value()), describe(now)));
            }
        }
        // Nothing new but the files that arrived, and the folders they need.
        for (auto it = after.files.cbegin(); it != after.files.cend(); ++it) {
            if (before.files.contains(it.key()))
                continue;
            ++totals.filesChecked;
            if (expectedNew.contains(it.key()) && expectedNew.value(it.key()) == it.value())
                continue;
            const QString name = QFileInfo(it.key()).fileName();
            const bool leftover = name.startsWith('.') && (name.endsWith(".part") || name.endsWith(".restoring"));
            ++totals.strayEntries;
            problem("stray", QStringLiteral("%1 %2 (%3)").arg(leftover ? "temporary file left behind:" : "unexpected file:", it.key(),
                                                             describe(it.value())));
        }
        for (const QString &dir : after.dirs) {
            if (before.dirs.contains(dir))
                continue;
            bool needed = false;
            for (const Need &need : needs)
                needed |= !need.dataFile && need.key.startsWith(dir + "/");
            if (!needed) {
                ++totals.strayEntries;
                problem("stray", "unexpected folder: " + dir);
            }
        }
        for (const QString &dir : before.dirs) {
            if (after.dirs.contains(dir))
                continue;
            if (!namedBy(deleted, dir)) {
                ++totals.filesLost;
                problem("lost", "folder disappeared: " + dir);
            }
        }
        for (const QString &named : deleted)
            if (after.dirs.contains(named) && !coversUserFile(named)) {
                ++totals.cleanupMismatches;
                problem("cleanup", "a folder the delete index names is still there: " + named);
            }

        // Outside the target.
        const Tree outsideAfter = scan(session->workspace->path(), [this](const QString &r) { return outsideExcluded(r); });
        if (outsideAfter.files != outsideBefore.files || outsideAfter.dirs != outsideBefore.dirs) {
            ++totals.outsideChanges;
            QStringList changed;
            for (auto it = outsideAfter.files.cbegin(); it != outsideAfter.files.cend(); ++it)
                if (outsideBefore.files.value(it.key()) != it.value() || !outsideBefore.files.contains(it.key()))
                    changed << it.key();
            for (auto it = outsideBefore.files.cbegin(); it != outsideBefore.files.cend(); ++it)
                if (!outsideAfter.files.contains(it.key()))
                    changed << it.key() + " (gone)";
            problem("outside", "changes outside the target: " + changed.join(", "));
        }

        // Summary and clean-up messages.
        QStringList summaries;
        for (const QString &line : messages)
            if (line.startsWith(SuccessText) || line.startsWith(WarningStart))
                summaries.append(line);
        const QStringList cleanups = messages.filter(CleanupStart);
        if (cancelled) {
            if (!summaries.isEmpty() || !cleanups.isEmpty()) {
                ++totals.summaryMismatches;
                problem("summary", "a cancelled run reports: " + (summaries + cleanups).join(" | "));
            }
        } else {
            const QString expected = failedAfter == 0 ? SuccessText : warningText(failedAfter);
            if (summaries != QStringList{expected} || messages.isEmpty() || messages.constLast() != expected) {
                ++totals.summaryMismatches;
                problem("summary", QStringLiteral("expected \"%1\", got: %2").arg(expected, summaries.join(" | ")));
            }
            (failedAfter == 0 ? totals.successSummaries : totals.warningSummaries)++;
            const QStringList expectedCleanup = expectedRemoved > 0 ? QStringList{cleanupText(expectedRemoved)} : QStringList();
            if (cleanups != expectedCleanup) {
                ++totals.cleanupMismatches;
                problem("cleanup", QStringLiteral("expected %1, got: %2")
                                       .arg(expectedCleanup.isEmpty() ? "no clean-up message" : expectedCleanup.first(),
                                            cleanups.join(" | ")));
            }
        }

        // The table of the index run after the update shows what is installed now.
        if (!afterIndexFailed) {
            for (const PublishedPackage &package : session->packages) {
                QVector<int> states;
                for (const PublishedFile &file : package.files)
                    states.append(checkState(fileIn(after, file.path), file));
                const QString shown = session->app->cell(package.name, 5);
                if (shown != statusTextOf(states)) {
                    ++totals.statusMismatches;
                    problem("status", QStringLiteral("%1 shows \"%2\", expected \"%3\"").arg(package.name, shown, statusTextOf(states)));
                }
            }
        }
    }

    // The plugin's data files lie beside the target folder and have backups: the backup is made
    // before the download when there is none, deleted when the download succeeds, and copied back
    // over the file when it fails (an older backup left by an earlier run is what comes back).
    // `succeeds`: its download went well; `placed`: the plugin data files switched.
    void checkDataFile(const Need &need, const std::optional<QByteArray> &published, bool succeeds, bool placed,
                       bool didStart, bool cancelled, int &failedAfter)
    {
        const QString name = need.key.mid(DataKeyPrefix.size());
        const QString path = session->pluginFolder + "/" + name;
        const std::optional<QByteArray> now = fileAt(path);
        const std::optional<QByteArray> backupNow = fileAt(path + ".backup");
        std::optional<QByteArray> expected = need.before;
        std::optional<QByteArray> expectedBackup = need.backupBefore;
        if (placed) {
            expected = published;
            expectedBackup = std::nullopt;
        } else if (didStart) {
            if (!expectedBackup)
                expectedBackup = need.before;
            // A file that arrived waits with the others and is left as it was; one that failed
            // gets its backup back.
            if (expectedBackup && !succeeds)
                expected = expectedBackup;
        }
        ++totals.filesChecked;
        if (now != need.before && now != published && now != need.backupBefore) {
            ++totals.filesLost;
            problem("lost", QStringLiteral("plugin data file %1 is neither its previous version (%2) nor the published "
                                           "one (%3) nor its backup (%4) but %5")
                                .arg(name, describe(need.before), describe(published), describe(need.backupBefore), describe(now)));
        } else if (cancelled) {
            // Whether the file ended before the cancel took hold is not known here.
            if (backupNow && backupNow != need.backupBefore && backupNow != need.before) {
                ++totals.filesLost;
                problem("lost", QStringLiteral("backup of %1 is %2").arg(name, describe(backupNow)));
            }
            return;
        } else if (now != expected) {
            ++totals.outcomeMismatches;
            problem("outcome", QStringLiteral("plugin data file %1: expected %2, is %3").arg(name, describe(expected), describe(now)));
        }
        if (backupNow != expectedBackup) {
            ++totals.outcomeMismatches;
            problem("outcome", QStringLiteral("backup of %1: expected %2, is %3").arg(name, describe(expectedBackup), describe(backupNow)));
        }
        // Without an index line to compare with, the update counts a data file by its switch.
        if (!placed)
            ++failedAfter;
    }

    static QString faultNameOf(const RunState &run, const QString &key)
    {
        QStringList faults;
        for (const RequestRecord &record : run.log)
            if (record.key == key)
                faults << QLatin1String(FaultNames[record.fault]);
        return faults.isEmpty() ? QStringLiteral("not requested") : faults.join(", then ");
    }

private slots:
    void initTestCase()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        previousHandler = qInstallMessageHandler(recordWarnings);
        trace = qEnvironmentVariableIsSet("VIREO_FAULT_TRACE");
        for (int i = 0; i < 3; ++i) {
            struct sigaction action {};
            action.sa_handler = noteCrash;
            sigemptyset(&action.sa_mask);
            sigaction(fatalSignals[i], &action, &previousActions[i]);
        }
        RequestPolicy::setTransferTimeout(TransferTimeout);
        DownloadRetry::setBackoffUnit(BackoffUnit);
        bool ok = false;
        const quint32 chosen = qEnvironmentVariable("VIREO_FAULT_SEED").toUInt(&ok, 0);
        if (ok)
            seed = chosen;
    }

    void cleanupTestCase()
    {
        session.reset();
        printTotals();
        for (int i = 0; i < 3; ++i)
            sigaction(fatalSignals[i], &previousActions[i], nullptr);
        qInstallMessageHandler(previousHandler);
        RequestPolicy::setTransferTimeout(std::chrono::milliseconds(30000));
        DownloadRetry::setBackoffUnit(std::chrono::milliseconds(1000));
    }

    // The runs in blocks of whole sessions, each block a row of its own, so that a slow build
    // (a sanitizer's, say) never keeps one test function busy for long.
    void faultRuns_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        int runs = DefaultRuns;
        bool ok = false;
        const int chosenRuns = qEnvironmentVariableIntValue("VIREO_FAULT_RUNS", &ok);
        if (ok && chosenRuns > 0)
            runs = chosenRuns;
        const int only = qEnvironmentVariableIntValue("VIREO_FAULT_RUN", &ok);
        if (ok && only >= 0) {
            // The session of that run, replayed from its first run up to that one.
            const int first = only / RunsPerSession * RunsPerSession;
            QTest::addRow("run %d", only) << first << only;
            return;
        }
        for (int first = 0; first < runs; first += RunsPerBlock) {
            const int last = qMin(runs, first + RunsPerBlock) - 1;
            QTest::addRow("runs %d-%d", first, last) << first << last;
        }
    }

    void faultRuns()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        problems.clear();
        QElapsedTimer clock;
        clock.start();
        for (int number = first; number <= last; ++number) {
            const bool firstOfSession = number == first || number % RunsPerSession == 0;
            if (firstOfSession || session->broken) {
                session.reset();
                if (!firstOfSession)
                    continue; // the rest of a broken session
                buildSession(number / RunsPerSession);
                if (session->broken)
                    continue;
            }
            runOne(number, firstOfSession);
        }
        session.reset();
        totals.milliseconds += clock.elapsed();

        for (const QString &text : std::as_const(problems))
            qWarning("%s", qPrintable(text));
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems, the first in %2")
                                                    .arg(problems.size())
                                                    .arg(problems.value(0).section(": [", 0, 0))));
    }

private:
    void printTotals()
    {
        qInfo("Fault runs, seed 0x%x: %d runs in %d sessions (%d runs with the plugin's data files), %.1f s",
              seed, totals.runs, totals.sessions, totals.pluginRuns, totals.milliseconds / 1000.0);
        qInfo("  cancels: %d attempted (%d at a reported error), %d runs cancelled; full-disk runs: %d; "
              "failed index downloads: %d",
              totals.cancelAttempts, totals.cancelsAtError, totals.cancelledRuns, totals.fullDiskRuns, totals.indexFaults);
        qInfo("  file requests: %d; summaries: %d successful, %d with warnings", totals.fileRequests,
              totals.successSummaries, totals.warningSummaries);
        for (int kind = 0; kind < FaultKinds; ++kind)
            qInfo("  answers \"%s\": %d", FaultNames[kind], totals.faults[kind]);
        qInfo("  downloads expected to succeed: %d, to keep the previous version: %d (%d decided by the report "
              "when repeated requests were answered differently; %d good answers timed out on a busy machine)",
              totals.downloadsExpectedToSucceed, totals.downloadsExpectedToFail, totals.decidedByReport,
              totals.spuriousTimeouts);
        qInfo("  files checked: %d; files lost or corrupted: %d; wrong outcomes: %d; packages half old, half new: %d; "
              "stray entries: %d; changes outside: %d",
              totals.filesChecked, totals.filesLost, totals.outcomeMismatches, totals.mixedPackages, totals.strayEntries,
              totals.outsideChanges);
        qInfo("  summary mismatches: %d; clean-up mismatches: %d; status mismatches: %d; toolkit warnings: %d",
              totals.summaryMismatches, totals.cleanupMismatches, totals.statusMismatches, totals.toolkitWarnings);
    }
};

VIREO_TEST_MAIN(TestFaultRuns)
#include "tst_faultruns.moc"
