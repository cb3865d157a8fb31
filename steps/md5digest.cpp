/*
 * Computes MD5 digests over data added in pieces, through OpenSSL's EVP interface. Each digest
 * needs a reset, then the add calls, then hexDigest. The usable flag links them: a successful
 * reset sets it, and a failure or hexDigest clears it, after which add does nothing until the next
 * reset.
 */
#include "md5digest.h"

#include <QByteArray>

#include <openssl/evp.h>

struct Md5Digest::Context
{
    struct ContextDeleter
    {
        void operator()(EVP_MD_CTX *digest) const { EVP_MD_CTX_free(digest); }
    };
    struct AlgorithmDeleter
    {
        void operator()(EVP_MD *md) const { EVP_MD_free(md); }
    };

    std::unique_ptr<EVP_MD_CTX, ContextDeleter> digest{EVP_MD_CTX_new()};
    // Fetched once: looking the algorithm up again for each of thousands of small files costs.
    std::unique_ptr<EVP_MD, AlgorithmDeleter> md5{EVP_MD_fetch(nullptr, "MD5", nullptr)};
    bool usable = false;
};

Md5Digest::Md5Digest() : context(std::make_unique<Context>())
{
}

Md5Digest::~Md5Digest() = default;

bool Md5Digest::reset()
{
    context->usable = context->digest && context->md5
                      && EVP_DigestInit_ex(context->digest.get(), context->md5.get(), nullptr) == 1;
    return context->usable;
}

bool Md5Digest::add(const char *data, qint64 size)
{
    // A size of zero or less adds nothing and does not count as a failure.
    if (context->usable && size > 0)
        context->usable = EVP_DigestUpdate(context->digest.get(), data, size_t(size)) == 1;
    return context->usable;
}

QString Md5Digest::hexDigest()
{
    if (!context->usable)
        return QString();
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Finishing uses the context up, so a second call returns a null string.
    context->usable = false;
    if (EVP_DigestFinal_ex(context->digest.get(), value, &length) != 1)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(value), int(length)).toHex());
}
