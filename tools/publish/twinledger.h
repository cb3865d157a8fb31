#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

struct FileStat;

// The tool's record of the gzip twins it has made, kept in the published folder between runs so
// that a rerun compresses only what has changed, and so that a twin whose file has gone can
// still be told from a package file that happens to end in ".gz".
//
// Per file (its path relative to the published folder) it holds the size and modification time
// the file had when it was compressed, and the size of its twin, or that gzip did not shrink the
// file enough to be worth one. A twin counts as the tool's own only while it is exactly as the
// tool left it: that size, and the file's modification time, which the tool gives every twin.
class TwinLedger
{
public:
    static constexpr char FileName[] = ".vireo-precompressed";
    static constexpr qint64 NoTwin = -1;

    struct Entry
    {
        qint64 sourceSize = 0;
        qint64 sourceModifiedNs = 0;
        qint64 twinSize = NoTwin;
    };

    // Reads the ledger at `path`. A missing file is an empty ledger; so is one that cannot be
    // read or parsed, for which `problem` then says why. A lost record makes the tool's twins
    // look made by hand: they are still never listed while their files are there, and
    // compressed again.
    void load(const QString &path, QString *problem);
    QByteArray text() const;

    bool isEmpty() const { return entries.isEmpty(); }
    QStringList sources() const { return entries.keys(); }
    void record(const QString &relativeSource, const Entry &entry);
    void forget(const QString &relativeSource);

    // Whether the twin of `relativeSource`, as `twin` finds it, is one the tool made and nobody
    // has touched since.
    bool holdsTwin(const QString &relativeSource, const FileStat &twin) const;
    // Whether `source` and its twin are still as they were when the ledger was written.
    bool isCurrent(const QString &relativeSource, const FileStat &source,
                   const FileStat &twin) const;

private:
    const Entry *find(const QString &relativeSource) const;
    bool parse(const QByteArray &text);
    bool parseLine(const QByteArray &line);

    QHash<QString, Entry> entries;
};
