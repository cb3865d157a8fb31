/*
 * Carries out one publication as a chain of steps that each return false and leave the reason in a
 * shared error text. The folder check, the earlier index, the scan and the checksums all come
 * before the index files are written, so a failure there leaves the old ones in place. The scan
 * fills the package list, which the checksum, index and twin steps then work from. Twins and
 * signature follow once the index files are out, and a failure among the twins does not hold back
 * the signature.
 */
#include "publisher.h"

#include "checksumbatch.h"
#include "deletelist.h"
#include "indexcomposer.h"
#include "indexsigner.h"
#include "precompressor.h"
#include "previousindex.h"
#include "settingskeys.h"
#include "stagedfiles.h"
#include "treescanner.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

// Sets the pace of the checksum reports only; Precompressor has an interval of its own.
constexpr int ProgressIntervalMs = 500;

int threadCountFor(const PublishOptions &options)
{
    // Zero and negative numbers both fall back to Qt's count for the machine.
    return options.threads > 0 ? options.threads : QThread::idealThreadCount();
}

QVector<PackageFile *> allFilesOf(QVector<Package> &packages)
{
    // The pointers lead into the packages' own file lists, so they hold only while no package or
    // file is added, removed or moved.
    QVector<PackageFile *> files;
    for (Package &package : packages) {
        for (PackageFile &file : package.files)
            files << &file;
    }
    return files;
}

qint64 totalSizeOf(const QVector<PackageFile *> &files)
{
    qint64 total = 0;
    for (const PackageFile *file : files)
        total += file->size;
    return total;
}

// Why a file that could not be checksummed cannot be read, as far as opening it tells.
QString readFailureOf(const QString &path)
{
    // Opens the file again only to get the system's reason. If it opens this time, the trouble
    // came while reading or has passed since, and a general text has to do.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QStringLiteral("reading it failed") : file.errorString();
}

} // namespace

Publisher::Publisher(QObject *parent)
    : QObject(parent)
{
}

bool Publisher::publish(const PublishOptions &options)
{
    // Results of an earlier call are dropped first; checkFolder() also relies on an empty error to
    // mean success.
    error.clear();
    published.clear();
    removed.clear();
    const QString folder = QDir::cleanPath(options.folder);
    PreviousIndex previous;
    // The earlier index is read before anything is written, so it may be the very index file that
    // this run replaces.
    if (!checkFolder(folder) || !readPreviousIndex(options.previousIndex, &previous))
        return false;
    Precompressor twins(folder);
    warnAll(twins.warnings());
    // The order matters: the scan needs the twins' ledger and fills the package list that the
    // checksums are then worked out for.
    if (!scanTree(folder, &twins) || !checksumFiles(threadCountFor(options)))
        return false;
    // Without an earlier index the list stays empty, and the delete index is still written from
    // it.
    if (!options.previousIndex.isEmpty())
        removed = DeleteList::removedPaths(previous, published);
    if (!writeIndexes(folder))
        return false;
    // The index files are out: whatever becomes of their twins, the signature has to follow them.
    const bool twinsUpdated = updateTwins(&twins, options);
    // signIndexes() stands first so that it runs even when twins failed. If both fail, the error
    // text is the signature's, as it is set last; the twins' failures have gone out through
    // twinFailed() by then.
    return signIndexes(folder, options) && twinsUpdated;
}

bool Publisher::checkFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        error = QStringLiteral("%1: the folder to publish does not exist").arg(folder);
    else if (!info.isDir())
        error = QStringLiteral("%1: the folder to publish is not a folder").arg(folder);
    return error.isEmpty();
}

bool Publisher::readPreviousIndex(const QString &path, PreviousIndex *previous)
{
    if (path.isEmpty())
        return true;
    if (!previous->load(path, &error))
        return false;
    warnAll(previous->warnings());
    return true;
}

bool Publisher::scanTree(const QString &folder, Precompressor *twins)
{
    TreeScanner scanner;
    const bool scanned = scanner.scan(folder, twins->ledger());
    // Passed on before the result is looked at, so the warnings are heard even when the scan
    // failed.
    warnAll(scanner.warnings());
    if (!scanned) {
        error = scanner.errorString();
        return false;
    }
    published = scanner.packages();
    removeInterruptedTwins(scanner.interruptedTwins());
    return true;
}

// Half-written twins are of no use to anyone, whatever this run does with twins.
void Publisher::removeInterruptedTwins(const QStringList &paths)
{
    for (const QString &path : paths) {
        QFile leftover(path);
        if (!leftover.remove())
            emit warning(QStringLiteral("%1: left from an interrupted run, cannot be removed: %2")
                             .arg(path, leftover.errorString()));
    }
}

bool Publisher::checksumFiles(int threads)
{
    // These point into the published packages, which must not be changed until the batch has
    // ended.
    const QVector<PackageFile *> files = allFilesOf(published);
    const qint64 totalBytes = totalSizeOf(files);
    ChecksumBatch batch(threads, ProgressIntervalMs);
    const bool done = batch.run(files, [&](int filesDone, qint64 bytesDone) {
        emit checksumProgress(filesDone, files.size(), bytesDone, totalBytes);
    });
    if (!done)
        error = QStringLiteral("%1: cannot be read: %2")
                    .arg(batch.failedFile(), readFailureOf(batch.failedFile()));
    return done;
}

bool Publisher::writeIndexes(const QString &folder)
{
    StagedFiles outputs;
    // The chain stops at the first failure, so commit() is reached only when both contents are
    // fully written; otherwise the temporary files go away with `outputs`. The index file is
    // staged first and therefore renamed first.
    const bool written =
        outputs.stage(folder + QStringLiteral("/") + QLatin1String(SettingsKeys::IndexFileName),
                      IndexComposer::index(published))
        && outputs.stage(folder + QStringLiteral("/")
                             + QLatin1String(SettingsKeys::IndexForDelFileName),
                         IndexComposer::deleteIndex(removed))
        && outputs.commit();
    if (!written)
        error = outputs.errorString();
    return written;
}

bool Publisher::updateTwins(Precompressor *twins, const PublishOptions &options)
{
    const auto progress = [this](int filesDone, int filesTotal, qint64 bytesDone,
                                 qint64 bytesTotal) {
        emit compressionProgress(filesDone, filesTotal, bytesDone, bytesTotal);
    };
    const bool updated = options.precompress ? twins->update(precompressedFiles(),
                                                             threadCountFor(options), progress)
                                             : twins->removeAll();
    // Trouble with saving the ledger is in this list as well as trouble with single twins. The
    // error text set below only sums up; the details go out here.
    for (const QString &failure : twins->errors())
        emit twinFailed(failure);
    if (!updated)
        error = QStringLiteral("the index files are published, but not every gzip twin could be "
                               "brought up to date");
    return updated;
}

bool Publisher::signIndexes(const QString &folder, const PublishOptions &options)
{
    // Having no key is not a failure: the publication simply stays unsigned.
    if (!options.signingKey)
        return true;
    IndexSigner signer(*options.signingKey, options.validDays);
    signer.setNextKey(options.nextKey);
    if (signer.sign(folder, QDateTime::currentDateTimeUtc()))
        return true;
    error = signer.errorString();
    return false;
}

// The index files first, so that the server sends their twins again as soon as can be.
QStringList Publisher::precompressedFiles() const
{
    // The order survives to the end: Precompressor filters the list without reordering it, and
    // ParallelWork hands out its indexes from 0 upwards.
    QStringList files{QString::fromLatin1(SettingsKeys::IndexFileName),
                      QString::fromLatin1(SettingsKeys::IndexForDelFileName)};
    for (const Package &package : published) {
        // An empty entry would turn into the path of the folder itself, so a package without an
        // information file adds none.
        if (!package.infoFile.isEmpty())
            files << package.infoFile;
        for (const PackageFile &file : package.files)
            files << file.relativePath;
    }
    return files;
}

void Publisher::warnAll(const QStringList &texts)
{
    for (const QString &text : texts)
        emit warning(text);
}
