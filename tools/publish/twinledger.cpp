/*
 * Keeps one entry per source file in a hash and converts the whole to and from text: a header
 * line, then one tab-separated line per file. load() replaces what is in memory, through parse()
 * and parseLine(), and accepts a file entirely or not at all. text() only builds the bytes;
 * storing them is left to the caller. holdsTwin() and isCurrent() compare an entry with file
 * states the caller has just read, without touching the disk.
 */
#include "twinledger.h"

#include "filestat.h"
#include "namerules.h"

#include <QFile>
#include <QList>

#include <algorithm>

namespace {

// Compared as a whole line, so an empty file, or one with CRLF line ends, is rejected.
const QByteArray HeaderLine = "vireo-publish gzip twins 1";
// Names never hold a tab or a line break, so a line splits without quoting.
constexpr char Separator = '\t';
// Source size, source time in nanoseconds, twin size, path: text() writes this order and
// parseLine() reads it.
constexpr int FieldCount = 4;

} // namespace

void TwinLedger::load(const QString &path, QString *problem)
{
    entries.clear();
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("%1: cannot be read (%2), so the gzip twins it holds count as "
                                  "made by hand")
                       .arg(path, file.errorString());
        return;
    }
    if (!parse(file.readAll())) {
        // parse() inserts as it reads, so lines before the bad one are already in and must go.
        entries.clear();
        *problem = QStringLiteral("%1: is not a record of gzip twins, so the twins it held count "
                                  "as made by hand")
                       .arg(path);
    }
}

bool TwinLedger::parse(const QByteArray &text)
{
    const QList<QByteArray> lines = text.split('\n');
    // split() gives at least one element even for empty text, so first() is valid.
    if (lines.first() != HeaderLine)
        return false;
    for (auto line = lines.cbegin() + 1; line != lines.cend(); ++line) {
        if (!parseLine(*line))
            return false;
    }
    return true;
}

bool TwinLedger::parseLine(const QByteArray &line)
{
    // The newline that ends the last line leaves an empty element after it.
    if (line.isEmpty())
        return true;
    const QList<QByteArray> fields = line.split(Separator);
    if (fields.size() != FieldCount)
        return false;
    // toLongLong() gives 0 on failure, so only the flags tell a bad number from a real 0.
    bool sizeRead = false;
    bool timeRead = false;
    bool twinRead = false;
    const Entry entry{fields.at(0).toLongLong(&sizeRead), fields.at(1).toLongLong(&timeRead),
                      fields.at(2).toLongLong(&twinRead)};
    const QString path = QString::fromUtf8(fields.at(3));
    // Only ever a path inside the folder, whatever the file was made to say.
    if (!sizeRead || !timeRead || !twinRead || !NameRules::relativePathProblem(path).isEmpty())
        return false;
    // If a path occurs twice, the later line wins.
    entries.insert(path, entry);
    return true;
}

QByteArray TwinLedger::text() const
{
    // A QHash has no stable order of its own.
    QList<QString> paths = entries.keys();
    // Sorted, so that the same twins always give the same file.
    std::sort(paths.begin(), paths.end());
    QByteArray text = HeaderLine + '\n';
    for (const QString &path : paths) {
        const Entry &entry = entries[path];
        text += QByteArray::number(entry.sourceSize) + Separator
                + QByteArray::number(entry.sourceModifiedNs) + Separator
                + QByteArray::number(entry.twinSize) + Separator + path.toUtf8() + '\n';
    }
    return text;
}

// The pointer leads into the hash, so it must not be kept across a change to the ledger.
const TwinLedger::Entry *TwinLedger::find(const QString &relativeSource) const
{
    const auto found = entries.constFind(relativeSource);
    return found == entries.cend() ? nullptr : &found.value();
}

void TwinLedger::record(const QString &relativeSource, const Entry &entry)
{
    entries.insert(relativeSource, entry);
}

void TwinLedger::forget(const QString &relativeSource)
{
    entries.remove(relativeSource);
}

// Does not look at the source, so it also works once that has gone. The twin's time is compared
// with the source's recorded time, which TwinWriter gives it.
bool TwinLedger::holdsTwin(const QString &relativeSource, const FileStat &twin) const
{
    const Entry *entry = find(relativeSource);
    return entry && entry->twinSize != NoTwin && twin.regularFile && twin.size == entry->twinSize
           && twin.modifiedNs == entry->sourceModifiedNs;
}

bool TwinLedger::isCurrent(const QString &relativeSource, const FileStat &source,
                           const FileStat &twin) const
{
    const Entry *entry = find(relativeSource);
    if (!entry || !source.regularFile || source.size != entry->sourceSize
        || source.modifiedNs != entry->sourceModifiedNs)
        return false;
    // For a source not worth compressing, being current means that no regular file stands in the
    // twin's place.
    return entry->twinSize == NoTwin ? !twin.regularFile : holdsTwin(relativeSource, twin);
}
