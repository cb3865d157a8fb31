/*
 * Turns the command line into a BenchOptions value, or prints the help and returns nothing when a
 * needed option is absent. Runs through the window need --server and --target; the check on
 * threads needs --target, --check-threads and --index instead. The run and thread counts are
 * raised to at least 1, and the server address gets its closing slash here, so the reader of the
 * options need not repeat that.
 */
#include "benchoptions.h"

#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

std::optional<BenchOptions> BenchOptions::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs the Vireo-Updater main window through an index run (and, with --update, an update "
        "of every package) and prints wall times and the peak resident memory as key=value lines."));
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("Base address of the package server."),
                                    QStringLiteral("url"));
    const QCommandLineOption target(QStringLiteral("target"), QStringLiteral("Target folder of the collection."),
                                    QStringLiteral("folder"));
    const QCommandLineOption update(QStringLiteral("update"),
                                    QStringLiteral("Select every package and update it after the index run."));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QStringLiteral("Time allowed for each run."),
                                     QStringLiteral("seconds"), QStringLiteral("600"));
    const QCommandLineOption indexRuns(QStringLiteral("index-runs"),
                                       QStringLiteral("Index runs one after another (the later ones with a warm stat cache)."),
                                       QStringLiteral("count"), QStringLiteral("1"));
    const QCommandLineOption selection(QStringLiteral("selection"),
                                       QStringLiteral("Time the choice of downloads after the index run, then stop."));
    const QCommandLineOption checkThreads(QStringLiteral("check-threads"),
                                          QStringLiteral("Only check the target against --index on this many threads."),
                                          QStringLiteral("count"));
    const QCommandLineOption indexFile(QStringLiteral("index"), QStringLiteral("Index file for --check-threads."),
                                       QStringLiteral("file"));
    parser.addOptions({server, target, update, timeout, indexRuns, selection, checkThreads, indexFile});
    // Ends the process itself on --help or an unknown option, so the empty result below stands for
    // missing options alone.
    parser.process(arguments);

    // With --check-threads but no --index this is false: --server is then still demanded and
    // checkThreads stays 0.
    const bool checkOnly = parser.isSet(checkThreads) && parser.isSet(indexFile);
    if ((!parser.isSet(server) && !checkOnly) || !parser.isSet(target)) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return std::nullopt;
    }
    BenchOptions options;
    options.serverBase = parser.value(server);
    if (!options.serverBase.endsWith(QLatin1Char('/')))
        options.serverBase += QLatin1Char('/');
    // A relative folder is resolved against the current directory now, so a later change of
    // directory does not move the target.
    options.targetFolder = QDir(parser.value(target)).absolutePath();
    options.update = parser.isSet(update);
    // toInt() gives 0 for text that is not a number, and qMax turns that, like a negative count,
    // into 1.
    options.indexRuns = qMax(1, parser.value(indexRuns).toInt());
    options.selection = parser.isSet(selection);
    options.checkThreads = checkOnly ? qMax(1, parser.value(checkThreads).toInt()) : 0;
    options.indexFile = parser.value(indexFile);
    options.timeout = std::chrono::seconds(parser.value(timeout).toInt());
    return options;
}
