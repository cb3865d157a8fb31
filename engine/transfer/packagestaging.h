#pragma once

#include "switchjournal.h"
#include "transferitem.h"
#include "transferoutcome.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// Which files of a run make up each package, and what has become of them: a file that arrived
// whole and checked is held, staged, until the last file of its package has ended; then the
// package switches as one piece if none of its files failed. The plugin data files make one
// package of their own. A file refused before its start (see TransferItem::refusal) is no part
// of its package here. Not thread-safe: the worker calls it under its lock.
class PackageStaging
{
public:
    // What the run is told of its packages besides their files.
    struct Packages
    {
        // By package number: the name its journal is known by.
        QHash<int, QString> names;
        // By package number: its delete-index paths, removed when it switches.
        QHash<int, QStringList> deletePaths;
        // The stems (see PartialFolder::stemOf) of the files the index lists that are not up to
        // date: what the partial folder keeps for a later run when this one ends.
        QSet<QString> keep;
    };

    // A package whose files have all ended.
    struct Ended
    {
        int unit = 0;
        // Every file of it arrived whole and checked: it may switch.
        bool whole = false;
        // Its held files, in the order they ended.
        QVector<TransferOutcome> held;
        QStringList stems;
    };

    void reset(const QVector<TransferItem> &items, const Packages &packages);

    // Counts a file's end; a placed file's outcome is held. Returns the package when this was its
    // last file.
    bool fileEnded(const TransferOutcome &outcome, const QString &stem, Ended *ended);
    // Every package with held files, as if each had ended with a failure: at the end of a
    // cancelled run nothing more switches.
    QVector<Ended> takeUnfinished();

    // The journal for a package whose files have all been staged.
    SwitchJournal journalOf(const Ended &ended, const QString &targetFolder) const;
    const TransferItem &item(int index) const { return items.at(index); }
    QStringList deletePathsOf(int unit) const;

private:
    static constexpr int PluginDataUnit = -2;

    struct Unit
    {
        int files = 0;
        int ended = 0;
        int failed = 0;
        QVector<TransferOutcome> held;
        QStringList stems;
    };

    int unitOf(int index) const;
    Ended takeEnded(int unit);

    QVector<TransferItem> items;
    Packages packages;
    QHash<int, Unit> units;
};
