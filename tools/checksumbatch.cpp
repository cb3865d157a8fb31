#include "checksumbatch.h"

#include "filechecksum.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace {

struct SharedProgress
{
    std::atomic<int> next{0};
    std::atomic<int> filesDone{0};
    std::atomic<qint64> bytesDone{0};
    std::atomic<bool> stopped{false};
};

void checksumUntilDone(const QVector<PackageFile *> &files, SharedProgress *shared)
{
    FileChecksum checksum;
    while (!shared->stopped) {
        const int index = shared->next++;
        if (index >= files.size())
            return;
        PackageFile *file = files.at(index);
        file->md5 = checksum.md5Hex(file->absolutePath);
        if (file->md5.isEmpty()) {
            shared->stopped = true;
            return;
        }
        shared->bytesDone += file->size;
        ++shared->filesDone;
    }
}

} // namespace

ChecksumBatch::ChecksumBatch(int threads, int intervalMs)
    : threads(std::max(1, threads))
    , intervalMs(intervalMs)
{
}

bool ChecksumBatch::run(const QVector<PackageFile *> &files, const Progress &progress)
{
    failed.clear();
    SharedProgress shared;
    QThreadPool pool;
    const int workers = std::min(threads, std::max(1, static_cast<int>(files.size())));
    pool.setMaxThreadCount(workers);
    for (int worker = 0; worker < workers; ++worker)
        pool.start([&files, &shared] { checksumUntilDone(files, &shared); });
    while (!pool.waitForDone(intervalMs))
        progress(shared.filesDone, shared.bytesDone);
    progress(shared.filesDone, shared.bytesDone);
    // Every file up to the last one handed out has been checksummed or has failed.
    const auto examinedEnd = files.cbegin() + std::min<int>(shared.next, files.size());
    const auto unread = std::find_if(files.cbegin(), examinedEnd,
                                     [](const PackageFile *file) { return file->md5.isEmpty(); });
    if (unread == examinedEnd)
        return true;
    failed = (*unread)->absolutePath;
    return false;
}
