// vireo-bench: times the real main window's index and update runs on the offscreen platform.
// Output is one "key=value" line per figure, for run-bench.sh to read.

#include "benchoptions.h"
#include "collectioncheck.h"
#include "peakmemory.h"
#include "throwawayprofile.h"
#include "windowdriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

namespace {

const QString IndexFailed = QStringLiteral("Cannot get indexing successfully done!");
const QStringList IndexEnds{QStringLiteral("Congratulations!"), QStringLiteral("To make all the packages"),
                            IndexFailed};
const QString UpdateDone = QStringLiteral("Updating process is successfully done!");
const QStringList UpdateEnds{UpdateDone, QStringLiteral("Warning: Updating process is NOT done!")};

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QString firstStartingWith(const QStringList &messages, const QStringList &prefixes)
{
    for (const QString &message : messages)
        for (const QString &prefix : prefixes)
            if (message.startsWith(prefix))
                return message;
    return QString();
}

// Prints the figures of one run; gives its final report line, empty when it did not end.
QString report(const QString &run, const RunOutcome &outcome, const QStringList &ends)
{
    const QStringList errors = outcome.messages.filter(QRegularExpression(QStringLiteral("^Error")));
    const QString result = outcome.ended ? firstStartingWith(outcome.messages, ends) : QString();
    out() << run << ".ended=" << (outcome.ended ? "yes" : "no") << '\n'
          << run << ".seconds=" << QString::number(outcome.seconds, 'f', 3) << '\n'
          << run << ".result=" << result << '\n'
          << run << ".errors=" << errors.size() << '\n'
          << run << ".first_error=" << errors.value(0) << '\n'
          << run << ".peak_rss_kib=" << PeakMemory::residentHighWaterKib() << '\n';
    out().flush();
    return result;
}

bool indexSucceeded(const QString &run, const RunOutcome &outcome, int rows)
{
    out() << run << ".rows=" << rows << '\n';
    const QString result = report(run, outcome, IndexEnds);
    return !result.isEmpty() && result != IndexFailed;
}

bool updateSucceeded(const RunOutcome &outcome)
{
    return report(QStringLiteral("update"), outcome, UpdateEnds) == UpdateDone;
}

// The engine's check alone, every file read, on a given number of threads.
bool runCheck(const BenchOptions &options)
{
    CollectionCheck check;
    CollectionCheck::Options checkOptions;
    checkOptions.indexPath = options.indexFile;
    checkOptions.targetFolder = options.targetFolder;
    checkOptions.cacheUse = CollectionCheck::CacheUse::Ignore;
    checkOptions.threads = options.checkThreads;
    QElapsedTimer clock;
    clock.start();
    check.start(checkOptions);
    QEventLoop loop;
    QObject::connect(&check, &CollectionCheck::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const CollectionCheck::Outcome outcome = check.takeOutcome();
    out() << "check.threads=" << options.checkThreads << '\n'
          << "check.seconds=" << QString::number(clock.nsecsElapsed() / 1e9, 'f', 3) << '\n'
          << "check.files_hashed=" << outcome.hashedFiles << '\n';
    out().flush();
    return !outcome.entries.isEmpty();
}

bool runBenchmark(const BenchOptions &options)
{
    if (options.checkThreads > 0)
        return runCheck(options);
    WindowDriver driver(options.serverBase, options.targetFolder);
    for (int run = 1; run <= options.indexRuns; ++run) {
        const QString name = run == 1 ? QStringLiteral("index") : QStringLiteral("index%1").arg(run);
        driver.takeLongestStallMs();
        const quint64 hashedBefore = CollectionCheck::filesHashedInProcess();
        const RunOutcome outcome = driver.index(options.timeout);
        out() << name << ".stall_max_ms=" << QString::number(driver.takeLongestStallMs(), 'f', 1) << '\n'
              << name << ".files_hashed=" << (CollectionCheck::filesHashedInProcess() - hashedBefore) << '\n';
        if (!indexSucceeded(name, outcome, driver.packageRows()))
            return false;
        // What the end of the run set going (the information requests of every package) shows
        // in the first moments after it, apart from the check.
        QTest::qWait(300);
        out() << name << ".stall_after_end_ms=" << QString::number(driver.takeLongestStallMs(), 'f', 1) << '\n';
    }
    if (options.selection) {
        const RunOutcome outcome = driver.selection(options.timeout);
        out() << "selection.ended=" << (outcome.ended ? "yes" : "no") << '\n'
              << "selection.seconds=" << QString::number(outcome.seconds, 'f', 3) << '\n';
        out().flush();
        return outcome.ended;
    }
    if (!options.update)
        return true;
    // A user presses "Update" once the table is complete, information column included.
    driver.waitForPackageInfo(options.timeout);
    driver.takeLongestStallMs();
    const RunOutcome update = driver.update(options.timeout);
    // The Status cells of every package follow the run: the window must stay as quick meanwhile.
    out() << "update.stall_max_ms=" << QString::number(driver.takeLongestStallMs(), 'f', 1) << '\n';
    const bool updated = updateSucceeded(update);
    const bool indexed =
        indexSucceeded(QStringLiteral("reindex"), driver.followingIndex(options.timeout), driver.packageRows());
    return updated && indexed;
}

} // namespace

int main(int argc, char *argv[])
{
    const ThrowAwayProfile profile;
    if (!profile.isValid())
        return 2;
    QApplication app(argc, argv);
    const std::optional<BenchOptions> options = BenchOptions::parse(app.arguments());
    if (!options)
        return 2;
    return runBenchmark(*options) ? 0 : 1;
}
