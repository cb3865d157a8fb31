/*
 * Fills in each file's md5 through ParallelWork, then looks for an empty one, which marks a file
 * that could not be read.
 */
#include "checksumbatch.h"

#include "filechecksum.h"
#include "parallelwork.h"

#include <algorithm>
#include <memory>

ChecksumBatch::ChecksumBatch(int threads, int intervalMs)
    : threads(threads)
    , intervalMs(intervalMs)
{
}

bool ChecksumBatch::run(const QVector<PackageFile *> &files, const Progress &progress)
{
    failed.clear();
    const auto makeItem = [&files]() -> ParallelWork::Item {
        // Each Item gets its own FileChecksum, reused from index to index and shared by copies of
        // that Item.
        return [&files, checksum = std::make_shared<FileChecksum>()](int index) -> qint64 {
            PackageFile *file = files.at(index);
            file->md5 = checksum->md5Hex(file->absolutePath);
            // An empty file yields 0 bytes, so failure needs a negative value.
            return file->md5.isEmpty() ? -1 : file->size;
        };
    };
    const int examined = ParallelWork(threads, intervalMs).run(files.size(), makeItem, progress);
    // Every file up to the last one handed out has been checksummed or has failed.
    const auto examinedEnd = files.cbegin() + examined;
    // Files past examinedEnd may lack an md5 merely because they were never reached.
    const auto unread = std::find_if(files.cbegin(), examinedEnd,
                                     [](const PackageFile *file) { return file->md5.isEmpty(); });
    if (unread == examinedEnd)
        return true;
    failed = (*unread)->absolutePath;
    return false;
}
