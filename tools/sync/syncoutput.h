#pragma once

#include "packageentry.h"
#include "packageremoval.h"
#include "transferprogress.h"
#include "updateflow.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdio>

// Everything vireo-sync tells its user, in one of four forms:
// - Terminal: result lines on standard output, and one progress line on standard error that is
//   redrawn in place, like curl or rclone;
// - Plain (standard error is no terminal, as under cron or a timer): the same result lines, and now
//   and then a progress line of its own; nothing but printable text;
// - Json: one JSON object per line on standard output for every event, problems included;
// - Quiet: only problems (failed files, unusable server), on standard error.
// Texts that come from the server (package names, paths) are stripped of control, format and
// separator characters in every human form (see printableText), so a hostile index can neither
// drive the terminal nor make a name read other than it is.
class SyncOutput
{
public:
    enum class Mode { Terminal, Plain, Json, Quiet };

    // Terminal when standard error is one, unless --quiet or --json say otherwise.
    static Mode chooseMode(bool quiet, bool json);
    // Whether a person at a terminal can answer a question: standard input and standard error
    // are both one.
    static bool canAsk();

    explicit SyncOutput(Mode mode, FILE *results = stdout, FILE *problems = stderr);
    ~SyncOutput();

    SyncOutput(const SyncOutput &) = delete;
    SyncOutput &operator=(const SyncOutput &) = delete;

    // `signedIndex`: the index is used only when signed by the server's key.
    void started(const QString &command, const QString &server, const QString &target, bool signedIndex);
    // Lines that explain why the run cannot go on (server unreachable, index unusable, ...).
    void problem(const QStringList &lines);
    // A server that could not give the index and the one asked instead, or one that serves no
    // files (see IndexFlow::serverLine); during an update, one that failed a file another one
    // fetches, or is dropped (UpdateFlow::serverNotice).
    void serverLine(const QString &line);
    // A file line of the index that the check refused to follow.
    void fileRefused(const PackageEntry &entry);
    void packageNotUpToDate(const QString &name, int packageCode, qint64 bytesToDownload);
    struct CheckFigures
    {
        int packages = 0;
        int notUpToDate = 0;
        qint64 bytesToDownload = 0;
        qint64 listedBytes = 0;
        int hashedFiles = 0;
        int trustedFiles = 0;
    };
    void checkSummary(const CheckFigures &figures);

    // How far the check of the installed files is; only a terminal shows it.
    void checking(qint64 examinedBytes, qint64 bytesToExamine);
    // Takes the terminal's progress line away, for a report that follows.
    void clearProgress();

    // Where an update stands (see UpdateFlow::Figures).
    using TransferFigures = UpdateFlow::Figures;

    void updateStarted(int files, qint64 bytes);
    // Shown at a pace that suits the form; `force` shows it now (the end of a run).
    void progress(const TransferFigures &figures, bool force = false);
    // Leaves the last progress line on the terminal, for the summary that follows below it.
    void endProgress();
    void fileFailed(const QString &path, const QStringList &reasons);
    // A package that kept its old version because some of its files failed (UpdateFlow::notUpdatedLines).
    void packageNotUpdated(const QString &line);
    // What the run finished of the package switches an earlier one was cut short in.
    void switchesFinished(const QString &line);
    // A package the update brought up to date, in the window's words (UpdateFlow::changeLine).
    void packageChanged(const UpdateFlow::PackageChange &change);
    void updateSummary(int updatedFiles, int failedFiles, int removedFiles);
    // How much came from each server (UpdateFlow::serverLines); nothing when the list is empty.
    void serverShares(const QStringList &lines);
    // The question before a package is removed, on standard error, the answer to follow on the
    // same line.
    void askToRemove(const QString &name, qint64 bytes);
    void packageRemoved(const QString &name, const PackageRemoval::Outcome &outcome);
    // The user answered no.
    void removalDeclined(const QString &name);
    // The run was asked to stop (a signal) and has ended as asked.
    void cancelled();

    // Any text made safe to print (printableText): control and format characters become "?".
    static QString printable(const QString &text);

private:
    enum class Channel { Result, Problem };

    void emitEvent(const QJsonObject &event, const QStringList &lines, Channel channel);
    void writeLines(FILE *stream, const QStringList &lines);
    bool progressDue(bool force);
    QString progressText(const TransferFigures &figures) const;
    void drawLiveLine(const QString &text);
    void clearLiveLine();
    void endLiveLine();

    Mode outputMode;
    FILE *results;
    FILE *problems;
    TransferProgress transferProgress;
    QElapsedTimer sinceStart;
    QElapsedTimer sinceProgress;
    QString liveLine; // what the terminal's progress line shows now; empty when none
};
