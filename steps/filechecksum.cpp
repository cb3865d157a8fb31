#include "filechecksum.h"

#include <QFile>

#include <openssl/evp.h>

#include <vector>

namespace {
constexpr qint64 ChunkSize = 1024 * 1024;
} // namespace

struct FileChecksum::Context
{
    struct DigestDeleter
    {
        void operator()(EVP_MD_CTX *digest) const { EVP_MD_CTX_free(digest); }
    };

    std::unique_ptr<EVP_MD_CTX, DigestDeleter> digest{EVP_MD_CTX_new()};
    std::vector<char> buffer = std::vector<char>(ChunkSize);

    bool start();
    bool feed(QFile &file);
    QString finish();
};

bool FileChecksum::Context::start()
{
    return digest && EVP_DigestInit_ex(digest.get(), EVP_md5(), nullptr) == 1;
}

bool FileChecksum::Context::feed(QFile &file)
{
    for (;;) {
        const qint64 got = file.read(buffer.data(), ChunkSize);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (EVP_DigestUpdate(digest.get(), buffer.data(), static_cast<size_t>(got)) != 1)
            return false;
    }
}

QString FileChecksum::Context::finish()
{
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(digest.get(), value, &length) != 1)
        return QString();
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(value), static_cast<int>(length)).toHex());
}

FileChecksum::FileChecksum()
    : context(std::make_unique<Context>())
{
}

FileChecksum::~FileChecksum() = default;

QString FileChecksum::md5Hex(const QString &path)
{
    if (!context->start())
        return QString();
    // A local file object closes the file on every way out, so no handle outlives the call.
    // Unbuffered: every read fills the shared buffer straight from the system, with no second
    // buffer inside the file object.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !context->feed(file))
        return QString();
    return context->finish();
}
