#pragma once

#include "package.h"

#include <QString>
#include <QVector>

#include <functional>

// Checksums many files on several threads at once, each with its own FileChecksum, so that a
// tree of many small files is not held up by one file at a time and a warm cache is read as
// fast as the processors hash.
class ChecksumBatch
{
public:
    // Called on the calling thread about every `intervalMs` and once at the end.
    using Progress = std::function<void(int filesDone, qint64 bytesDone)>;

    ChecksumBatch(int threads, int intervalMs);

    // Sets the md5 of every file. Stops early and returns false when a file cannot be read;
    // failedFile() then names it.
    bool run(const QVector<PackageFile *> &files, const Progress &progress);
    QString failedFile() const { return failed; }

private:
    int threads;
    int intervalMs;
    QString failed;
};
