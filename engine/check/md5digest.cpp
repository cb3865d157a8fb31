/*
 * Wraps one OpenSSL digest context that is reused from one digest to the next. The usable flag
 * carries the state: reset() sets it, a failed add() or any hexDigest() clears it, and while it is
 * clear add() returns false and hexDigest() an empty string.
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
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> digest{EVP_MD_CTX_new()};
    bool usable = false;
};

Md5Digest::Md5Digest() : context(std::make_unique<Context>())
{
}

Md5Digest::~Md5Digest() = default;

bool Md5Digest::reset()
{
    context->usable = context->digest && EVP_DigestInit_ex(context->digest.get(), EVP_md5(), nullptr) == 1;
    return context->usable;
}

bool Md5Digest::add(const char *data, qint64 size)
{
    // An empty piece changes nothing and reports the current state.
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
    // A finished context takes no more data until reset(), so a second hexDigest() returns an
    // empty string.
    context->usable = false;
    if (EVP_DigestFinal_ex(context->digest.get(), value, &length) != 1)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(value), int(length)).toHex());
}
