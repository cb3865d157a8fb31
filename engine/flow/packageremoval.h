#pragma once

#include "filesystemkey.h"
#include "packageentry.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// Takes one package off the target folder: the files the index lists for it and the folders that
// are left empty by that, and nothing else. A file the user put into a package folder stays, and
// with it the folder; so does a file that another package of the index lists as well, the
// plugin's data files, and the partial folder. The target is not trusted: a listed path that
// leaves it, passes through a link or names anything but a regular file is left alone, and no
// folder above the package's top folder is ever removed.
//
// Made from an index run's file records on the thread that shows the confirmation; run() looks
// at every path again, since the tree may have changed while the user read it.
class PackageRemoval
{
public:
    struct Outcome
    {
        int removedFiles = 0;
        qint64 freedBytes = 0;
        int removedFolders = 0;
        // Why something listed stayed, one line each, in index order.
        QStringList lines;
        // Set when nothing was done because the target could not be locked; the line says why.
        QString refusal;
    };

    // `entries` are an index run's file records (id = package number), of every package, so that
    // a file that another package lists too is kept; `nameCase` as the target tells names apart.
    PackageRemoval(const QString &targetFolder, const QVector<PackageEntry> &entries, int package,
                   NameCase nameCase);

    // What the removal would take away as the tree stands now.
    int filesToRemove() const { return candidates.size(); }
    qint64 bytesToFree() const;

    // Removes the package under the target lock, so that no update of the folder runs beside it.
    Outcome run() const;

private:
    struct Candidate
    {
        QString relative; // cleaned, below the target
        QString path;
        qint64 size = 0;
    };

    void consider(const PackageEntry &entry, const QSet<QString> &keptKeys);
    bool removeFile(const Candidate &candidate, Outcome *outcome) const;
    void removeEmptiedFolders(const QStringList &removedRelatives, Outcome *outcome) const;

    QString target;
    NameCase nameCase;
    QVector<Candidate> candidates;
    QSet<QString> candidateKeys;
    // Lines about listed paths that are left alone from the start.
    QStringList keptLines;
};
