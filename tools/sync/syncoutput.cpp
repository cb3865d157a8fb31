/*
 * Each report of a run is built twice, as a JSON event and as text lines, and emitEvent() writes
 * the one that suits the mode. Texts from outside go through printable() before they enter a line;
 * the event takes them without it. On a terminal the progress line ends in no newline, so liveLine
 * remembers it and writeLines() lifts it out of the way around other output. progress() feeds the
 * speed estimate on each call but shows a figure only when progressDue() allows it. The removal
 * question and the leftovers of a removal are written without emitEvent().
 */
#include "syncoutput.h"

#include "collectioncheck.h"
#include "console.h"
#include "megabytes.h"
#include "packagecode.h"
#include "printabletext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

// Redrawing faster than this only makes the line flicker; the plain form writes into logs, where
// a line every few seconds is plenty; scripts get a figure every second.
constexpr qint64 TerminalIntervalMs = 100;
constexpr qint64 PlainIntervalMs = 5000;
constexpr qint64 JsonIntervalMs = 1000;

QString fileCount(int files)
{
    return files == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(files);
}

// Tells Missing apart from everything else, so any other code, up to date included, would read
// "Out-of-date"; call it only for a package that needs a download.
QString stateText(int packageCode)
{
    return packageCode == PackageCode::Missing ? QStringLiteral("Not installed")
                                               : QStringLiteral("Out-of-date");
}

} // namespace

// JSON wins when both flags are given. Standard error decides between the last two because the
// progress line is drawn there: with standard output sent to a file and standard error still a
// terminal, the mode stays Terminal.
SyncOutput::Mode SyncOutput::chooseMode(bool quiet, bool json)
{
    if (json)
        return Mode::Json;
    if (quiet)
        return Mode::Quiet;
    return Console::isTerminal(stderr) ? Mode::Terminal : Mode::Plain;
}

bool SyncOutput::canAsk()
{
    return Console::isTerminal(stdin) && Console::isTerminal(stderr);
}

SyncOutput::SyncOutput(Mode mode, FILE *results, FILE *problems)
    : outputMode(mode)
    , results(results)
    , problems(problems)
{
}

// A progress line still showing gets its newline here, so whatever the terminal prints next, such
// as the shell's prompt, starts on a line of its own.
SyncOutput::~SyncOutput()
{
    endLiveLine();
}

QString SyncOutput::printable(const QString &text)
{
    return printableText(text);
}

void SyncOutput::started(const QString &command, const QString &server, const QString &target,
                         bool signedIndex)
{
    // Logs are read by others than the user: a password in the address stays out of them.
    const QString shownServer = QUrl(server).toDisplayString();
    const QJsonObject event{{"event", "start"}, {"command", command}, {"server", shownServer},
                            {"target", target}, {"signed", signedIndex}};
    // Both texts go into a single arg() call, which fills the places in one pass; with two chained
    // calls a "%2" inside the target would be taken for a place to fill.
    const QString line = QStringLiteral("Checking \"%1\" against %2")
                             .arg(printable(target), printable(shownServer));
    emitEvent(event, {line}, Channel::Result);
}

void SyncOutput::problem(const QStringList &lines)
{
    QStringList safeLines;
    for (const QString &line : lines)
        safeLines.append(QStringLiteral("vireo-sync: ") + printable(line));
    emitEvent({{"event", "error"}, {"lines", QJsonArray::fromStringList(lines)}}, safeLines,
              Channel::Problem);
}

void SyncOutput::serverLine(const QString &line)
{
    emitEvent({{"event", "server"}, {"line", line}}, {QStringLiteral("vireo-sync: ") + printable(line)}, Channel::Problem);
}

void SyncOutput::fileRefused(const PackageEntry &entry)
{
    // value(1) gives an empty path when a refused line has too few fields, where at(1) would read
    // past the end.
    const QJsonObject event{{"event", "refused"}, {"path", entry.fields.value(1)}, {"reason", entry.refusal}};
    emitEvent(event, {printable(CollectionCheck::refusalLine(entry))}, Channel::Problem);
}

void SyncOutput::packageNotUpToDate(const QString &name, int packageCode, qint64 bytesToDownload)
{
    const QJsonObject event{{"event", "package"},
                            {"name", name},
                            {"status", stateText(packageCode)},
                            {"code", packageCode},
                            {"bytesToDownload", bytesToDownload}};
    const QString line = QStringLiteral("%1: %2 (%3 MB to download)")
                             .arg(stateText(packageCode), printable(name), megabyteFigure(bytesToDownload));
    emitEvent(event, {line}, Channel::Result);
}

void SyncOutput::checkSummary(const CheckFigures &figures)
{
    const QJsonObject event{{"event", "summary"},
                            {"packages", figures.packages},
                            {"notUpToDate", figures.notUpToDate},
                            {"bytesToDownload", figures.bytesToDownload},
                            {"listedBytes", figures.listedBytes},
                            {"hashedFiles", figures.hashedFiles},
                            {"trustedFiles", figures.trustedFiles}};
    const QString line = figures.notUpToDate == 0
        ? QStringLiteral("All %1 packages are up to date.").arg(figures.packages)
        : QStringLiteral("%1 of %2 packages are not up to date: %3 MB to download of %4 MB.")
              .arg(figures.notUpToDate)
              .arg(figures.packages)
              .arg(megabyteFigure(figures.bytesToDownload), megabyteFigure(figures.listedBytes));
    emitEvent(event, {line}, Channel::Result);
}

void SyncOutput::checking(qint64 examinedBytes, qint64 bytesToExamine)
{
    // No pacing here: each call redraws the line, so the caller sets the rate. The other modes,
    // JSON included, get nothing.
    if (outputMode == Mode::Terminal)
        drawLiveLine(QStringLiteral("Checking: %1 of %2 MB").arg(megabyteFigure(examinedBytes), megabyteFigure(bytesToExamine)));
}

void SyncOutput::clearProgress()
{
    clearLiveLine();
}

void SyncOutput::updateStarted(int files, qint64 bytes)
{
    const QJsonObject event{{"event", "update"}, {"files", files}, {"bytes", bytes}};
    const QString line = files == 0
        ? QStringLiteral("Nothing to download.")
        : QStringLiteral("Downloading %1, %2 MB.").arg(fileCount(files), megabyteFigure(bytes));
    emitEvent(event, {line}, Channel::Result);
}

void SyncOutput::progress(const TransferFigures &figures, bool force)
{
    // The clock starts with the first call, so the first sample is taken at about 0 ms and the
    // time spent on the index does not lower the speed.
    if (!sinceStart.isValid())
        sinceStart.start();
    // Sampled before the checks below, so calls that show nothing still count; otherwise the plain
    // form would give the estimate one point every five seconds.
    transferProgress.sample(figures.bytesDone, figures.bytesTotal, figures.bytesReceived,
                            sinceStart.elapsed());
    if (outputMode == Mode::Quiet || !progressDue(force))
        return;
    if (outputMode == Mode::Terminal) {
        drawLiveLine(progressText(figures));
        return;
    }
    const QJsonObject event{{"event", "progress"},
                            {"bytesDone", figures.bytesDone},
                            {"bytesTotal", figures.bytesTotal},
                            {"filesDone", figures.filesDone},
                            {"filesTotal", figures.filesTotal},
                            {"bytesPerSecond", qRound64(transferProgress.bytesPerSecond())}};
    emitEvent(event, {QStringLiteral("Progress: ") + progressText(figures)}, Channel::Result);
}

void SyncOutput::endProgress()
{
    endLiveLine();
}

// The window's progress text with its percentage filled in, and the files after it.
QString SyncOutput::progressText(const TransferFigures &figures) const
{
    // Whole-number division rounds down, so 99.9 percent shows as 99 and 100 appears only when
    // value() reaches Scale.
    const int percent = transferProgress.value() * 100 / TransferProgress::Scale;
    return transferProgress.format().replace(QLatin1String("%p"), QString::number(percent))
        + QStringLiteral(", %1 of %2 files").arg(figures.filesDone).arg(figures.filesTotal);
}

void SyncOutput::fileFailed(const QString &path, const QStringList &reasons)
{
    const QJsonObject event{{"event", "failed"},
                            {"path", path},
                            {"reasons", QJsonArray::fromStringList(reasons)}};
    QStringList safeReasons;
    for (const QString &reason : reasons)
        safeReasons.append(printable(reason));
    const QString line = QStringLiteral("Failed: %1: %2")
                             .arg(printable(path), safeReasons.join(QStringLiteral(" ")));
    emitEvent(event, {line}, Channel::Problem);
}

void SyncOutput::packageNotUpdated(const QString &line)
{
    emitEvent({{"event", "notUpdated"}, {"line", line}}, {printable(line)}, Channel::Problem);
}

void SyncOutput::switchesFinished(const QString &line)
{
    emitEvent({{"event", "finishedSwitches"}, {"line", line}}, {printable(line)}, Channel::Result);
}

void SyncOutput::packageChanged(const UpdateFlow::PackageChange &change)
{
    // null where no earlier version is known: not installed, or installed before versions were
    // remembered.
    const QJsonValue from = change.wasInstalled && !change.from.isEmpty() ? QJsonValue(change.from)
                                                                          : QJsonValue(QJsonValue::Null);
    // wasInstalled tells the two null cases of "from" apart: false for a new package, true for one
    // whose earlier version is not known.
    const QJsonObject event{{"event", "changed"},
                            {"package", change.name},
                            {"wasInstalled", change.wasInstalled},
                            {"from", from},
                            {"to", change.to},
                            {"filesChanged", change.filesChanged},
                            {"removed", change.removed}};
    emitEvent(event, {printable(UpdateFlow::changeLine(change))}, Channel::Result);
}

void SyncOutput::updateSummary(int updatedFiles, int failedFiles, int removedFiles)
{
    const QJsonObject event{{"event", "summary"},
                            {"updatedFiles", updatedFiles},
                            {"failedFiles", failedFiles},
                            {"removedFiles", removedFiles}};
    // One event, but up to two lines: 3 updated, 1 failed and 2 removed give "Removed 2 files that
    // the server no longer lists." and then "Updated 3 files; 1 file NOT updated."
    QStringList lines;
    if (removedFiles > 0)
        lines.append(QStringLiteral("Removed %1 that the server no longer lists.")
                         .arg(fileCount(removedFiles)));
    lines.append(failedFiles == 0
                     ? QStringLiteral("Updated %1.").arg(fileCount(updatedFiles))
                     : QStringLiteral("Updated %1; %2 NOT updated.")
                           .arg(fileCount(updatedFiles), fileCount(failedFiles)));
    emitEvent(event, lines, Channel::Result);
}

void SyncOutput::serverShares(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    QStringList safeLines;
    for (const QString &line : lines)
        safeLines.append(printable(line));
    emitEvent({{"event", "servers"}, {"lines", QJsonArray::fromStringList(lines)}}, safeLines, Channel::Result);
}

void SyncOutput::askToRemove(const QString &name, qint64 bytes)
{
    // The progress line is not put back afterwards, since the answer is typed right behind the
    // question. Written directly, the question appears in every mode and has no event.
    clearLiveLine();
    std::fputs(QStringLiteral("Remove %1 (%2 MB)? [y/N] ").arg(printable(name), megabyteFigure(bytes)).toUtf8().constData(),
               problems);
    std::fflush(problems);
}

void SyncOutput::packageRemoved(const QString &name, const PackageRemoval::Outcome &outcome)
{
    const QJsonObject event{{"event", "removed"},
                            {"name", name},
                            {"removedFiles", outcome.removedFiles},
                            {"freedBytes", outcome.freedBytes},
                            {"removedFolders", outcome.removedFolders},
                            {"notRemoved", QJsonArray::fromStringList(outcome.lines)}};
    QStringList safeLines;
    for (const QString &line : outcome.lines)
        safeLines.append(printable(line));
    // One report for two streams: what could not be removed goes to the problem stream, in quiet
    // mode too, and the closing line to the results. In JSON mode the event already holds these
    // lines as notRemoved.
    if (outputMode != Mode::Json)
        writeLines(problems, safeLines);
    emitEvent(event,
              {QStringLiteral("Removed the package %1: %2, %3 MB.")
                   .arg(printable(name), fileCount(outcome.removedFiles), megabyteFigure(outcome.freedBytes))},
              Channel::Result);
}

void SyncOutput::removalDeclined(const QString &name)
{
    emitEvent({{"event", "declined"}, {"name", name}},
              {QStringLiteral("Nothing removed; %1 stays.").arg(printable(name))}, Channel::Result);
}

void SyncOutput::cancelled()
{
    emitEvent({{"event", "cancelled"}},
              {QStringLiteral("Cancelled; what is not done is left for the next run.")}, Channel::Result);
}

void SyncOutput::emitEvent(const QJsonObject &event, const QStringList &lines, Channel channel)
{
    // JSON mode sends problems to the results stream too, so a script reads a single stream in the
    // order things were reported. The compact form has no line breaks, which keeps it to one
    // object per line.
    switch (outputMode) {
    case Mode::Json:
        writeLines(results, {QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact))});
        return;
    case Mode::Quiet:
        if (channel == Channel::Problem)
            writeLines(problems, lines);
        return;
    case Mode::Terminal:
    case Mode::Plain:
        writeLines(channel == Channel::Problem ? problems : results, lines);
        return;
    }
}

void SyncOutput::writeLines(FILE *stream, const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    // The live line shares the terminal: take it away while other lines are written, then put it
    // back below them.
    const QString shown = liveLine;
    clearLiveLine();
    for (const QString &line : lines) {
        std::fputs(line.toUtf8().constData(), stream);
        std::fputc('\n', stream);
    }
    // Flushed before the progress line is drawn again: the two may go to different streams, and
    // buffered results would otherwise show up after it, on the same line.
    std::fflush(stream);
    if (!shown.isEmpty())
        drawLiveLine(shown);
}

// With the JSON interval of 1000 ms a call at 0 ms is shown, calls at 400 and 900 are not, one at
// 1050 is, and the next is due at 2050. A forced call passes whatever the time and restarts the
// wait as well.
bool SyncOutput::progressDue(bool force)
{
    const qint64 interval = outputMode == Mode::Terminal ? TerminalIntervalMs
        : outputMode == Mode::Plain                     ? PlainIntervalMs
                                                        : JsonIntervalMs;
    if (!sinceProgress.isValid()) {
        sinceProgress.start();
        // The plain form's first line waits a whole interval, so a short run logs none at all.
        return force || outputMode != Mode::Plain;
    }
    if (!force && sinceProgress.elapsed() < interval)
        return false;
    sinceProgress.restart();
    return true;
}

// The text is passed as an argument and not as the format: it can hold percent signs, which printf
// would read as conversions.
void SyncOutput::drawLiveLine(const QString &text)
{
    // Carriage return to the start, the text, then erase whatever an older, longer text left.
    std::fprintf(problems, "\r%s\033[K", text.toUtf8().constData());
    std::fflush(problems);
    liveLine = text;
}

void SyncOutput::clearLiveLine()
{
    // Outside terminal mode no line is ever drawn, so this return also keeps escape sequences out
    // of logs and JSON output.
    if (liveLine.isEmpty())
        return;
    std::fputs("\r\033[K", problems);
    std::fflush(problems);
    liveLine.clear();
}

void SyncOutput::endLiveLine()
{
    if (liveLine.isEmpty())
        return;
    // The newline leaves the text standing and moves below it; emptying liveLine then keeps
    // writeLines() from drawing it a second time.
    std::fputc('\n', problems);
    std::fflush(problems);
    liveLine.clear();
}
