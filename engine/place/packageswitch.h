#pragma once

#include "filesystemkey.h"
#include "switchjournal.h"

#include <QString>
#include <QStringList>

// Puts the staged files of one package into place as one piece. The journal is written and
// synced with the staged files before the first rename, so that whatever ends the run (a kill, a
// power cut) the package is either wholly as before or the next run finds the journal and
// finishes it (rollForward). The renames and removals are then synced through their folders
// before the journal goes.
//
// The caller keeps anyone else off the target while a switch runs (the run's target lock, and
// within a run the placing lock).
namespace PackageSwitch {

struct Outcome
{
    bool switched = false;
    // Why not, for the user; empty when it switched.
    QString problem;
    // Files removed: cleared out of the new files' way and named by the delete index.
    int removedFiles = 0;
    // The folders the renames and removals changed.
    QStringList touchedFolders;
};

// The three steps of a switch, for a caller that keeps others off the target folders only while
// the files move (place()), not while the disk is synced:
// writes the journal into the partial folder of `targetFolder` and syncs it with the staged
// files; from then on the switch happens, in this run or the next. False, with the line that
// says why in `problem`, when the journal could not be made durable.
bool begin(const QString &targetFolder, const SwitchJournal &journal, QString *problem);
// Clears the way, renames every staged file into place and removes the delete-index paths.
Outcome place(const QString &targetFolder, const SwitchJournal &journal, NameCase nameCase);
// Syncs the folders place() changed and removes the journal.
void end(const QString &targetFolder, const SwitchJournal &journal, const Outcome &placed);
// The three in a row.
Outcome run(const QString &targetFolder, const SwitchJournal &journal, NameCase nameCase);

// True when every file of the journal is staged with its size and MD5, or is at its place
// with them already (a switch that was cut short after renaming it).
bool holds(const QString &targetFolder, const SwitchJournal &journal);

struct RollForward
{
    QStringList finished; // the units whose switch was finished, in the journals' order
    int dropped = 0;      // journals that did not check out and were removed
};

// Finishes every journal found in the partial folder of `targetFolder` that checks out, and
// removes the others: their packages are simply checked again.
RollForward rollForward(const QString &targetFolder, NameCase nameCase);
// The line that tells what rollForward() finished; empty when it finished nothing.
QString rollForwardLine(const RollForward &done);

} // namespace PackageSwitch
