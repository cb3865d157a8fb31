#include "filechecksum.h"

#include "md5digest.h"

#include <QFile>

#include <vector>

namespace {
constexpr qint64 ChunkSize = 1024 * 1024;
} // namespace

struct FileChecksum::Context
{
    Md5Digest digest;
    std::vector<char> buffer = std::vector<char>(ChunkSize);

    bool feed(QFile &file, const std::function<bool(qint64)> &onChunk);
};

bool FileChecksum::Context::feed(QFile &file, const std::function<bool(qint64)> &onChunk)
{
    for (;;) {
        const qint64 got = file.read(buffer.data(), ChunkSize);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!digest.add(buffer.data(), got))
            return false;
        if (onChunk && !onChunk(got))
            return false;
    }
}

FileChecksum::FileChecksum() : context(std::make_unique<Context>())
{
}

FileChecksum::~FileChecksum() = default;

QString FileChecksum::md5Hex(const QString &path)
{
    return md5Hex(path, nullptr);
}

QString FileChecksum::md5Hex(const QString &path, const std::function<bool(qint64)> &onChunk)
{
    if (!context->digest.reset())
        return QString();
    // A local file object closes the file on every way out, so no handle outlives the call.
    // Unbuffered: every read fills the shared buffer straight from the system, with no second
    // buffer inside the file object.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !context->feed(file, onChunk))
        return QString();
    return context->digest.hexDigest();
}
