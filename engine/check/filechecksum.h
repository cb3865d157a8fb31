#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

// MD5 of whole files, read in chunks through one reusable digest context and buffer so that no
// file is ever held in memory and nothing is allocated per file. The file is closed again after
// every call, whatever the outcome.
class FileChecksum
{
public:
    FileChecksum();
    ~FileChecksum();
    FileChecksum(const FileChecksum &) = delete;
    FileChecksum &operator=(const FileChecksum &) = delete;

    // Lower-case hexadecimal MD5 of the file's content; an empty string when it cannot be
    // opened or read.
    QString md5Hex(const QString &path);
    // The same, telling `onChunk` the size of every piece read; when it returns false the reading
    // stops and the result is empty.
    QString md5Hex(const QString &path, const std::function<bool(qint64 bytes)> &onChunk);

private:
    struct Context;
    std::unique_ptr<Context> context;
};
