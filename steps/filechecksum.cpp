#include "filechecksum.h"

#include <QFile>

#include <openssl/evp.h>

#include <vector>

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#endif

namespace {
constexpr qint64 ChunkSize = 1024 * 1024;
} // namespace

struct FileChecksum::Context
{
    struct DigestContextDeleter
    {
        void operator()(EVP_MD_CTX *digest) const { EVP_MD_CTX_free(digest); }
    };
    struct DigestDeleter
    {
        void operator()(EVP_MD *md) const { EVP_MD_free(md); }
    };

    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> digest{EVP_MD_CTX_new()};
    // Fetched once: handing EVP_md5() to every initialisation would look the algorithm up again
    // for each of the many small files of an installation.
    std::unique_ptr<EVP_MD, DigestDeleter> md5{EVP_MD_fetch(nullptr, "MD5", nullptr)};
    std::vector<char> buffer = std::vector<char>(ChunkSize);

    bool feed(QFile &file);
    QString finish();
};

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
        QByteArray::fromRawData(reinterpret_cast<const char *>(value), static_cast<int>(length)).toHex());
}

FileChecksum::FileChecksum()
    : context(std::make_unique<Context>())
{
}

FileChecksum::~FileChecksum() = default;

QString FileChecksum::md5Hex(const QString &path)
{
    if (!context->digest || !context->md5
        || EVP_DigestInit_ex(context->digest.get(), context->md5.get(), nullptr) != 1)
        return QString();
    // A local file object closes the file on every way out of this function.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QString();
#if defined(Q_OS_LINUX)
    posix_fadvise(file.handle(), 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    if (!context->feed(file))
        return QString();
    return context->finish();
}
