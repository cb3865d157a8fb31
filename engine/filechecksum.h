#pragma once

#include <QByteArray>
#include <QString>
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

private:
    struct Context;
    std::unique_ptr<Context> context;
};
