/*
 * Decides file by file which gzip twins may stay, which must go and which have to be made, by
 * holding the ledger against what is on disk. An update runs in a fixed order: twins of files not
 * in the list are removed, outdated files lose their old twins, those files are compressed on
 * several threads, and the ledger is saved last. Only the compression itself runs on worker
 * threads; the ledger and the error list are touched by the calling thread alone. A file that
 * fails is noted and the others still go on.
 */
#include "precompressor.h"

#include "filestat.h"
#include "parallelwork.h"
#include "stagedfiles.h"
#include "twinnames.h"
#include "twinwriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QVector>

#include <memory>

namespace {

constexpr int ProgressIntervalMs = 500;

QSet<QString> setOf(const QStringList &paths)
{
    return QSet<QString>(paths.cbegin(), paths.cend());
}

qint64 totalSizeOf(const QStringList &paths)
{
    // QFileInfo::size() gives 0 for a file that is not there, so a file that has vanished since it
    // was listed adds nothing to the total.
    qint64 total = 0;
    for (const QString &path : paths)
        total += QFileInfo(path).size();
    return total;
}

} // namespace

Precompressor::Precompressor(const QString &folder)
    : folder(folder)
{
    QString problem;
    // A problem with the ledger is kept as a warning and does not stop the run.
    twins.load(absolutePath(QLatin1String(TwinLedger::FileName)), &problem);
    if (!problem.isEmpty())
        noticed << problem;
}

bool Precompressor::update(const QStringList &sources, int threads, const Progress &progress)
{
    failures.clear();
    removeTwinsOfOthers(sources);
    compress(clearedForWriting(outdated(sources)), threads, progress);
    // saveLedger() stands first so that it runs even when some files failed; the other way round,
    // a single failure would leave the twins made in this run unrecorded.
    return saveLedger() && failures.isEmpty();
}

bool Precompressor::removeAll()
{
    failures.clear();
    // With an empty list no source counts as kept, so every twin in the ledger is considered for
    // removal.
    removeTwinsOfOthers({});
    return saveLedger() && failures.isEmpty();
}

QStringList Precompressor::outdated(const QStringList &sources) const
{
    QStringList found;
    for (const QString &source : sources) {
        const QString path = absolutePath(source);
        if (!twins.isCurrent(source, FileStat::of(path), FileStat::of(TwinNames::twinOf(path))))
            found << source;
    }
    return found;
}

// A twin of a file that is no longer published, or no longer there, would be sent in place of
// nothing; one that someone has changed since is left alone, as no longer the tool's.
void Precompressor::removeTwinsOfOthers(const QStringList &sources)
{
    const QSet<QString> kept = setOf(sources);
    for (const QString &source : twins.sources()) {
        // A twin that cannot be removed keeps its entry, so that a later run can recognise it and
        // try again.
        if (!kept.contains(source) && removeTwin(source))
            twins.forget(source);
    }
}

// Whatever twin an outdated file has is stale, or of unknown age: it goes before compressing
// starts, so that the server sends the file itself meanwhile, not an old version of it.
QStringList Precompressor::clearedForWriting(const QStringList &sources)
{
    QStringList cleared;
    for (const QString &source : sources) {
        const QString twinPath = TwinNames::twinOf(absolutePath(source));
        const QFileInfo twin(twinPath);
        QFile file(twinPath);
        // The entry goes before anything can fail, so a source whose old twin stays or whose
        // compression fails ends the run without one.
        twins.forget(source);
        // isFile() also holds for a link to a file, hence the separate link test. Anything but a
        // regular file is left in place here, and the source still goes on to compression.
        if (twin.isFile() && !twin.isSymLink() && !file.remove()) {
            failures << QStringLiteral("%1: cannot be removed: %2").arg(twinPath, file.errorString());
            continue;
        }
        cleared << source;
    }
    return cleared;
}

void Precompressor::compress(const QStringList &sources, int threads, const Progress &progress)
{
    // ParallelWork starts one thread and reports once even for a count of 0, so an empty list has
    // to stop here to stay silent.
    if (sources.isEmpty())
        return;
    QStringList paths;
    for (const QString &source : sources)
        paths << absolutePath(source);
    const qint64 totalBytes = totalSizeOf(paths);
    progress(0, paths.size(), 0, totalBytes);
    // Sized in full before the threads start: each index is handed out once, so every worker
    // writes to elements of its own and needs no lock, as long as nothing resizes the vector
    // meanwhile.
    QVector<TwinWriter::Result> results(paths.size());
    const auto makeItem = [&paths, &results]() -> ParallelWork::Item {
        // The writer is held by a shared_ptr because std::function needs a callable that can be
        // copied. makeItem runs once on each worker thread, so no two threads share a writer.
        return [&paths, &results, writer = std::make_shared<TwinWriter>()](int index) -> qint64 {
            results[index] = writer->write(paths.at(index));
            return results.at(index).source.size;
        };
    };
    ParallelWork(threads, ProgressIntervalMs).run(paths.size(), makeItem, [&](int done, qint64 bytes) {
        progress(done, paths.size(), bytes, totalBytes);
    });
    // run() has joined its threads by now, so the results are complete and the ledger can be
    // changed without a lock.
    for (int i = 0; i < sources.size(); ++i) {
        const TwinWriter::Result &result = results.at(i);
        if (result.outcome == TwinWriter::Outcome::Failed) {
            failures << result.error;
            continue;
        }
        // A file that did not fail but got no twin is recorded too, with NoTwin in place of a
        // size, so that the ledger remembers the attempt.
        const bool written = result.outcome == TwinWriter::Outcome::Written;
        twins.record(sources.at(i), {result.source.size, result.source.modifiedNs,
                                     written ? result.twinSize : TwinLedger::NoTwin});
    }
}

// False when the twin is the tool's and stays, because it cannot be removed.
bool Precompressor::removeTwin(const QString &relativeSource)
{
    const QString twinPath = TwinNames::twinOf(absolutePath(relativeSource));
    // A twin that the ledger does not recognise stays on disk but still gives true, which lets the
    // caller drop its entry.
    if (!twins.holdsTwin(relativeSource, FileStat::of(twinPath)))
        return true;
    QFile twin(twinPath);
    if (twin.remove())
        return true;
    failures << QStringLiteral("%1: cannot be removed: %2").arg(twinPath, twin.errorString());
    return false;
}

bool Precompressor::saveLedger()
{
    const QString path = absolutePath(QLatin1String(TwinLedger::FileName));
    // A ledger with no entries is removed instead of written empty; having no ledger file to begin
    // with counts as success.
    if (twins.isEmpty()) {
        QFile ledger(path);
        if (!ledger.exists() || ledger.remove())
            return true;
        failures << QStringLiteral("%1: cannot be removed: %2").arg(path, ledger.errorString());
        return false;
    }
    StagedFiles output;
    if (output.stage(path, twins.text()) && output.commit())
        return true;
    failures << output.errorString();
    return false;
}

QString Precompressor::absolutePath(const QString &relativePath) const
{
    return folder + QLatin1Char('/') + relativePath;
}
