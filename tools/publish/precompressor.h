#pragma once

#include "twinledger.h"

#include <QString>
#include <QStringList>

#include <functional>

// Keeps the gzip twins of a published folder in line with its files (see TwinWriter), with a
// ledger of them in the folder (see TwinLedger): after a run, every file it was given has a twin
// that matches it, or none when gzip does not shrink it enough, and no twin that the tool made
// is left beside a file that has changed or gone. Only files that are new or changed since the
// ledger was written are compressed again; the rest costs a look at the file and its twin.
class Precompressor
{
public:
    using Progress =
        std::function<void(int filesDone, int filesTotal, qint64 bytesDone, qint64 bytesTotal)>;

    // Reads the folder's ledger; what was wrong with it is in warnings().
    explicit Precompressor(const QString &folder);

    // What the tool knows of the twins in the folder, so that they are not published as files.
    const TwinLedger &ledger() const { return twins; }

    // Brings the twins of `sources` (paths relative to the folder) up to date on `threads`
    // threads, and removes the twins the tool made of any other file. When there is anything to
    // compress, `progress` hears when compressing starts, about every half second and at the
    // end. False when a file could not be dealt with; errors() then names each one, and the rest
    // is done all the same.
    bool update(const QStringList &sources, int threads, const Progress &progress);
    // Removes every twin the tool made that is still as it left it, and the ledger.
    bool removeAll();

    QStringList warnings() const { return noticed; }
    QStringList errors() const { return failures; }

private:
    QStringList outdated(const QStringList &sources) const;
    void removeTwinsOfOthers(const QStringList &sources);
    QStringList clearedForWriting(const QStringList &sources);
    void compress(const QStringList &sources, int threads, const Progress &progress);
    bool removeTwin(const QString &relativeSource);
    bool saveLedger();
    QString absolutePath(const QString &relativePath) const;

    QString folder;
    TwinLedger twins;
    QStringList noticed;
    QStringList failures;
};
