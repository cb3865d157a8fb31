#include "collectioncheck.h"

#include "filechecksum.h"
#include "indexline.h"
#include "packagecode.h"
#include "pathguard.h"
#include "placingrules.h"
#include "volumetraits.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QThread>

#include <thread>
#include <vector>

#if defined(Q_OS_LINUX)
#include <sched.h>
#endif

namespace {

std::atomic<quint64> hashedInProcess{0};

// What became of one file line.
struct FileOutcome
{
    // Refused: never opened, for `refusal`.
    enum Source { NotReached, Refused, StatOnly, Trusted, Hashed };
    Source source = NotReached;
    int state = PackageCode::Missing;
    FileStat stat;
    QByteArray md5;
    qint64 hashedAtNs = 0;
    QString refusal;
    // Where below the target the file lies, when the line spells it otherwise ("P/./x" is "P/x").
    QString placedAs;
};

} // namespace

struct CollectionCheck::Run
{
    Options options;
    std::atomic<bool> cancelled{false};
    std::atomic<qint64> examinedBytes{0};
    std::atomic<qint64> bytesToExamine{0};
    std::atomic<bool> running{false};
    std::thread controller;
    Outcome outcome;

    IndexFile::Collection collection;
    std::vector<FileOutcome> results;
    std::atomic<int> nextFile{0};
    StatCache cache{QString(), QString()};
    bool trustCache = true;

    void execute(CollectionCheck *check);
    void checkFiles();
    void checkNextFiles();
    void checkFile(int index, FileChecksum &checksum, PathGuard::FolderKinds &seen);
    void refuseAliases();
    bool hash(const QString &path, FileChecksum &checksum, FileOutcome *result);
    void refreshCache();
    void buildOutcome();
    void releaseWorkingData();
};

CollectionCheck::CollectionCheck(QObject *parent) : QObject(parent)
{
}

CollectionCheck::~CollectionCheck()
{
    cancel();
    waitForRun();
}

int CollectionCheck::defaultThreadCount()
{
    int processors = QThread::idealThreadCount();
#if defined(Q_OS_LINUX)
    // The processors this process may run on, which can be fewer than the machine has (taskset,
    // containers).
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
        processors = CPU_COUNT(&allowed);
#endif
    // One reader per processor: on a warm page cache MD5 scales with the cores, and the few
    // tenths of a second that readers beyond eight cost a cold cache are less than they gain.
    return qMax(1, processors);
}

QString CollectionCheck::refusalLine(const PackageEntry &entry)
{
    return QCoreApplication::translate("IndexStep",
                                       "Warning: The index names <%1>, which is neither checked nor downloaded: %2")
        .arg(entry.fields.value(1), entry.refusal);
}

quint64 CollectionCheck::filesHashedInProcess()
{
    return hashedInProcess.load();
}

void CollectionCheck::start(const Options &options)
{
    cancel();
    waitForRun();
    run = std::make_unique<Run>();
    run->options = options;
    run->running = true;
    run->controller = std::thread([this, current = run.get()] { current->execute(this); });
}

void CollectionCheck::cancel()
{
    if (run)
        run->cancelled = true;
}

bool CollectionCheck::isRunning() const
{
    return run && run->running;
}

CollectionCheck::Progress CollectionCheck::progress() const
{
    Progress progress;
    if (run) {
        progress.examinedBytes = run->examinedBytes;
        progress.bytesToExamine = run->bytesToExamine;
    }
    return progress;
}

CollectionCheck::Outcome CollectionCheck::takeOutcome()
{
    waitForRun();
    if (!run)
        return Outcome();
    return std::exchange(run->outcome, Outcome());
}

void CollectionCheck::waitForRun()
{
    if (run && run->controller.joinable())
        run->controller.join();
}

void CollectionCheck::Run::execute(CollectionCheck *check)
{
    QFile index(options.indexPath);
    if (index.open(QIODevice::ReadOnly))
        outcome.format = IndexFile::readCollection(index, &collection);
    index.close();
    if (outcome.format == IndexFile::Format::Valid) {
        cache = StatCache(options.targetFolder, options.cacheFolder);
        cache.load();
        cache.adoptPlaced();
        cache.setChangeTimeKept(VolumeTraits::keepsChangeTime(options.targetFolder));
        trustCache = options.cacheUse == CacheUse::Trust;
        checkFiles();
        refreshCache();
        buildOutcome();
    }
    releaseWorkingData();
    outcome.cancelled = cancelled;
    running = false;
    emit check->finished();
}

void CollectionCheck::Run::checkFiles()
{
    qint64 total = 0;
    for (const QStringList &fields : qAsConst(collection.files))
        total += IndexLine::sizeOf(fields.at(2));
    bytesToExamine = total;
    results.resize(size_t(collection.files.size()));
    const int threadCount = qBound(1, options.threads, qMax(1, collection.files.size()));
    std::vector<std::thread> workers;
    for (int i = 1; i < threadCount; ++i)
        workers.emplace_back([this] { checkNextFiles(); });
    checkNextFiles();
    for (std::thread &worker : workers)
        worker.join();
    refuseAliases();
}

void CollectionCheck::Run::checkNextFiles()
{
    FileChecksum checksum;
    PathGuard::FolderKinds seen;
    for (;;) {
        const int index = nextFile.fetch_add(1);
        if (index >= collection.files.size() || cancelled)
            return;
        checkFile(index, checksum, seen);
    }
}

void CollectionCheck::Run::checkFile(int index, FileChecksum &checksum, PathGuard::FolderKinds &seen)
{
    const QStringList &fields = collection.files.at(index);
    const QString &relativePath = fields.at(1);
    const qint64 listedSize = IndexLine::sizeOf(fields.at(2));
    FileOutcome &result = results[size_t(index)];
    FileOutcome outcome;
    // Only where the update would place the file is looked at: the check follows the index no
    // further than the update may.
    const PlacingRules::FilePlace place = PlacingRules::placeOf(options.targetFolder, relativePath, &seen);
    if (!place.refusal.isEmpty()) {
        outcome.source = FileOutcome::Refused;
        outcome.refusal = place.refusal;
        result = outcome;
        examinedBytes += listedSize;
        return;
    }
    const QString &path = place.path;
    if (place.relative != relativePath)
        outcome.placedAs = place.relative;
    outcome.stat = FileStat::of(path);
    outcome.source = FileOutcome::StatOnly;
    if (!outcome.stat.regularFile) {
        outcome.state = PackageCode::Missing;
    } else if (listedSize != outcome.stat.size) {
        outcome.state = PackageCode::OutOfDate;
    } else if (fields.at(3) == QLatin1String(IndexLine::ReserveChecksum)) {
        outcome.state = PackageCode::UpToDate;
    } else {
        outcome.md5 = trustCache ? cache.trustedMd5(relativePath, outcome.stat) : QByteArray();
        if (!outcome.md5.isEmpty()) {
            outcome.source = FileOutcome::Trusted;
        } else if (!hash(path, checksum, &outcome)) {
            // Cancelled half-way: nothing of this file is known.
            if (cancelled)
                return;
            outcome.state = PackageCode::Missing;
            result = outcome;
            examinedBytes += listedSize;
            return;
        }
        outcome.state = fields.at(3) == QLatin1String(outcome.md5) ? PackageCode::UpToDate : PackageCode::OutOfDate;
    }
    if (outcome.source != FileOutcome::Hashed)
        examinedBytes += listedSize;
    result = outcome;
}

void CollectionCheck::Run::refuseAliases()
{
    // Two lines that place one file with different contents would have the update fetch one of
    // them on every run, each undoing the other; the first line keeps the file.
    QHash<QString, int> firstLines;
    for (int i = 0; i < collection.files.size() && !cancelled; ++i) {
        FileOutcome &result = results[size_t(i)];
        if (result.source == FileOutcome::Refused || result.source == FileOutcome::NotReached)
            continue;
        const QStringList &fields = collection.files.at(i);
        const QString &place = result.placedAs.isNull() ? fields.at(1) : result.placedAs;
        const auto first = firstLines.constFind(place);
        if (first == firstLines.cend()) {
            firstLines.insert(place, i);
            continue;
        }
        const QStringList &firstFields = collection.files.at(first.value());
        if (IndexLine::sizeOf(fields.at(2)) == IndexLine::sizeOf(firstFields.at(2)) && fields.at(3) == firstFields.at(3))
            continue;
        result = FileOutcome();
        result.source = FileOutcome::Refused;
        result.refusal = QCoreApplication::translate(
            "IndexStep", "An earlier line of the index names the same file with another size or checksum.");
    }
}

bool CollectionCheck::Run::hash(const QString &path, FileChecksum &checksum, FileOutcome *result)
{
    // Taken before the first byte is read: a change during the reading leaves a modification time
    // that is not older than this, so the entry will not be trusted.
    result->hashedAtNs = wallClockNs();
    qint64 read = 0;
    const QString digest = checksum.md5Hex(path, [this, &read](qint64 bytes) {
        read += bytes;
        examinedBytes += bytes;
        return !cancelled;
    });
    ++hashedInProcess;
    if (digest.isEmpty()) {
        // The bytes of a file that could not be read whole count as examined all the same.
        examinedBytes -= read;
        return false;
    }
    result->md5 = digest.toLatin1();
    result->source = FileOutcome::Hashed;
    return true;
}

void CollectionCheck::Run::refreshCache()
{
    StatCache refreshed(options.targetFolder, options.cacheFolder);
    for (int i = 0; i < collection.files.size(); ++i) {
        const QString &relativePath = collection.files.at(i).at(1);
        const FileOutcome &result = results[size_t(i)];
        switch (result.source) {
        case FileOutcome::Hashed: {
            StatCache::Entry entry;
            entry.stat = result.stat;
            entry.md5 = result.md5;
            entry.hashedAtNs = result.hashedAtNs;
            refreshed.insert(relativePath, entry);
            break;
        }
        case FileOutcome::Trusted:
        case FileOutcome::NotReached:
            // What an earlier run verified stays for the files this run did not read.
            if (const StatCache::Entry *entry = cache.find(relativePath))
                refreshed.insert(relativePath, *entry);
            break;
        case FileOutcome::Refused:
        case FileOutcome::StatOnly:
            break;
        }
    }
    refreshed.save();
}

void CollectionCheck::Run::releaseWorkingData()
{
    // Hundreds of thousands of small blocks are freed here, on this thread, rather than by the next
    // start() on the thread of the window.
    collection = IndexFile::Collection();
    std::vector<FileOutcome>().swap(results);
    cache = StatCache(QString(), QString());
}

void CollectionCheck::Run::buildOutcome()
{
    if (cancelled)
        return;
    outcome.refusals = collection.refusals;
    outcome.entries.reserve(collection.files.size());
    outcome.packages.reserve(collection.packages.size());
    for (int row = 0; row < collection.packages.size(); ++row) {
        const IndexFile::Collection::Package &package = collection.packages.at(row);
        CheckedPackage checked;
        checked.fields = package.fields;
        checked.firstEntry = outcome.entries.size();
        checked.entryCount = package.fileCount;
        bool someUpToDate = false;
        bool someOutOfDate = false;
        bool someMissing = false;
        for (int i = package.firstFile; i < package.firstFile + package.fileCount; ++i) {
            const FileOutcome &result = results[size_t(i)];
            PackageEntry entry;
            entry.id = row;
            entry.fields = collection.files.at(i);
            entry.state = result.state;
            entry.refusal = result.refusal;
            outcome.entries.append(entry);
            outcome.listedBytes += IndexLine::sizeOf(entry.fields.at(2));
            someUpToDate |= result.state == PackageCode::UpToDate;
            someOutOfDate |= result.state == PackageCode::OutOfDate;
            someMissing |= result.state == PackageCode::Missing;
            if (result.state == PackageCode::UpToDate)
                outcome.upToDateBytes += result.stat.size;
            outcome.hashedFiles += result.source == FileOutcome::Hashed;
            outcome.trustedFiles += result.source == FileOutcome::Trusted;
        }
        checked.code = PackageCode::fromFileResults(someUpToDate, someOutOfDate, someMissing);
        outcome.packages.append(checked);
    }
}
