// vireo-mirror-bench TARGET DOWNLOADS [--stop-at SHARE PID] SERVER...: indexes the empty TARGET
// against the first SERVER, then updates every package with DOWNLOADS at once from all the
// SERVERs together (the update run the window and vireo-sync drive), and prints key=value lines:
// the update's seconds, its bytes, the files placed and failed, and how many MB came from each
// server. With --stop-at, the process PID (the first server) is sent SIGSTOP once SHARE of the
// bytes are done: it keeps its connections open and answers nothing, as a server that hangs.
// Run with HOME set to a throw-away folder: the check's cache goes there.

#include "indexflow.h"
#include "updateflow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>

#include <csignal>
#include <cstdio>

#include <sys/types.h>

namespace {

struct Arguments
{
    QString target;
    int downloads = 6;
    double stopShare = -1;
    qint64 stopPid = 0;
    QStringList servers;
};

bool parse(const QStringList &list, Arguments *arguments)
{
    if (list.size() < 3)
        return false;
    arguments->target = list.at(0);
    arguments->downloads = list.at(1).toInt();
    int next = 2;
    if (list.at(next) == QLatin1String("--stop-at")) {
        if (list.size() < next + 4)
            return false;
        arguments->stopShare = list.at(next + 1).toDouble();
        arguments->stopPid = list.at(next + 2).toLongLong();
        next += 3;
    }
    arguments->servers = list.mid(next);
    return arguments->downloads > 0 && !arguments->servers.isEmpty();
}

void print(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Arguments arguments;
    if (!parse(app.arguments().mid(1), &arguments)) {
        std::fprintf(stderr, "usage: vireo-mirror-bench TARGET DOWNLOADS [--stop-at SHARE PID] SERVER...\n");
        return 2;
    }
    const QString copies = QDir::homePath() + QStringLiteral("/copies");
    QDir().mkpath(copies);
    QDir().mkpath(arguments.target);

    IndexFlow index;
    IndexFlow::Request indexRequest;
    const QString first = arguments.servers.constFirst();
    indexRequest.server = first;
    indexRequest.indexFileName = QStringLiteral("vireo-indexes.idx");
    indexRequest.deleteIndexFileName = QStringLiteral("vireo-indexes-for-delete.idx");
    indexRequest.indexPath = copies + QStringLiteral("/vireo-indexes.idx");
    indexRequest.deleteIndexPath = copies + QStringLiteral("/vireo-indexes-for-delete.idx");
    indexRequest.targetFolder = arguments.target;

    UpdateFlow update;
    QElapsedTimer clock;
    bool stopped = false;
    QObject::connect(&index, &IndexFlow::failed, &app, [&](const IndexFlow::Failure &failure) {
        std::fprintf(stderr, "%s\n", qPrintable(failure.lines.join('\n')));
        app.exit(1);
    });
    QObject::connect(&index, &IndexFlow::finished, &app, [&] {
        const IndexFlow::Result result = index.takeResult();
        UpdateFlow::Request request;
        request.targetFolder = arguments.target;
        request.servers = arguments.servers;
        request.entries = result.check.entries;
        for (int package = 0; package < result.check.packages.size(); ++package)
            request.packages.insert(package);
        request.deleteEntries = result.deleteEntries;
        request.versionsFolder = QDir::homePath() + QStringLiteral("/versions");
        request.parallel = arguments.downloads;
        clock.start();
        update.start(request);
    });
    QObject::connect(&update, &UpdateFlow::serverNotice, &app, [&](const QString &line) {
        print(QStringLiteral("notice=%1 s: %2").arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1).arg(line));
    });
    QObject::connect(&update, &UpdateFlow::fileFinished, &app, [&](const TransferOutcome &file) {
        print(QStringLiteral("file=%1 s: %2 from %3 after %4 attempts")
                  .arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1)
                  .arg(update.item(file.index).relativePath, file.server)
                  .arg(file.attempts));
    });
    QObject::connect(&update, &UpdateFlow::progress, &app, [&](const UpdateFlow::Figures &figures) {
        if (stopped || arguments.stopShare < 0 || figures.bytesTotal <= 0
            || double(figures.bytesDone) < arguments.stopShare * double(figures.bytesTotal))
            return;
        stopped = true;
        ::kill(pid_t(arguments.stopPid), SIGSTOP);
        print(QStringLiteral("stopped_at=%1").arg(double(clock.elapsed()) / 1000.0, 0, 'f', 3));
    });
    QObject::connect(&update, &UpdateFlow::finished, &app, [&](const UpdateFlow::Outcome &outcome) {
        const UpdateFlow::Figures figures = update.figures();
        print(QStringLiteral("seconds=%1").arg(double(clock.elapsed()) / 1000.0, 0, 'f', 3));
        print(QStringLiteral("bytes=%1").arg(figures.bytesTotal));
        print(QStringLiteral("placed=%1").arg(outcome.placedFiles));
        print(QStringLiteral("failed=%1").arg(outcome.failedFiles));
        for (const QString &line : update.serverLines())
            print("share=" + line);
        app.exit(outcome.end == UpdateFlow::Outcome::End::Done && outcome.failedFiles == 0 ? 0 : 1);
    });
    index.start(indexRequest);
    return app.exec();
}
