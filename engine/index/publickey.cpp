/*
 * Turns a public key between its raw bytes and its one-line text form and checks Ed25519
 * signatures with it through OpenSSL. Reading a line decodes the key first, then derives the id
 * anew and compares it with the written one, so the id is never stored. Both ways of making a key
 * let only 32 bytes through, which the signature check relies on.
 */
#include "publickey.h"

#include <QCryptographicHash>
#include <QStringList>

#include <openssl/evp.h>

#include <memory>

namespace {
const QString LinePrefix = QStringLiteral("vireo-key1");

struct PkeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

// Base64 that has exactly one spelling for its bytes, so that a line is refused rather than
// read leniently into the same key.
std::optional<QByteArray> strictBase64(const QString &text, int size)
{
    const QByteArray encoded = text.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    // Encoding the bytes again and comparing catches what the decoder lets pass, such as missing
    // padding or stray bits in the last character.
    if (!decoded || decoded.decoded.size() != size || decoded.decoded.toBase64() != encoded)
        return std::nullopt;
    return decoded.decoded;
}
} // namespace

std::optional<PublicKey> PublicKey::fromRaw(const QByteArray &raw)
{
    if (raw.size() != RawSize)
        return std::nullopt;
    return PublicKey(raw);
}

std::optional<PublicKey> PublicKey::fromLine(const QString &line)
{
    // Empty fields are kept, so two spaces in a row give four fields and the line is refused.
    const QStringList fields = line.trimmed().split(QLatin1Char(' '));
    if (fields.size() != 3 || fields.at(0) != LinePrefix)
        return std::nullopt;
    const std::optional<QByteArray> raw = strictBase64(fields.at(2), RawSize);
    if (!raw)
        return std::nullopt;
    const PublicKey key(*raw);
    // idText() is lower case, so an id typed in upper case does not match.
    if (fields.at(1) != key.idText())
        return std::nullopt;
    return key;
}

QString PublicKey::line() const
{
    return LinePrefix + QLatin1Char(' ') + idText() + QLatin1Char(' ') + QString::fromLatin1(key.toBase64());
}

QByteArray PublicKey::id() const
{
    return QCryptographicHash::hash(key, QCryptographicHash::Sha256).left(IdSize);
}

QString PublicKey::idText() const
{
    return QString::fromLatin1(id().toHex());
}

bool PublicKey::verify(const QByteArray &message, const QByteArray &signature) const
{
    if (signature.size() != SignatureSize)
        return false;
    const std::unique_ptr<EVP_PKEY, PkeyFree> pkey(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(key.constData()), size_t(key.size())));
    const std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
    // No digest is named because Ed25519 does its own hashing; OpenSSL refuses to start if one is
    // given.
    if (!pkey || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // The result is 1 for a good signature, 0 for a bad one and possibly negative for other
    // errors, so it must be compared with 1 and not merely taken as true.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char *>(message.constData()),
                            size_t(message.size()))
           == 1;
}
