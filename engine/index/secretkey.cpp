/*
 * Makes, stores, loads and uses an Ed25519 signing key, of which only the seed is kept; OpenSSL
 * key objects are rebuilt from it for each operation. A new or a loaded seed passes through the
 * same construction step, which derives the public half, so the two halves of a key always belong
 * together. Failures inside the helpers come back as empty byte arrays, which the length checks
 * further on turn into refusals.
 */
#include "secretkey.h"

#include "secretfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <openssl/evp.h>

#include <memory>

namespace {
const QByteArray LinePrefix = QByteArrayLiteral("vireo-secret1");
constexpr int SeedSize = 32;
// A key file is one short line; anything much longer is not one.
constexpr qint64 MaxFileSize = 256;

struct PkeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxFree
{
    void operator()(EVP_PKEY_CTX *context) const { EVP_PKEY_CTX_free(context); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// The result is null when OpenSSL refuses the seed; callers test it before use.
Pkey pkeyFromSeed(const QByteArray &seed)
{
    return Pkey(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
                                             reinterpret_cast<const unsigned char *>(seed.constData()),
                                             size_t(seed.size())));
}

// Lets OpenSSL generate a whole key and keeps only its 32 raw private bytes, from which the rest
// can be derived again. Empty on failure.
QByteArray newSeed()
{
    const std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    EVP_PKEY *generated = nullptr;
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &generated) != 1)
        return {};
    // Takes ownership at once, so that the key is freed on each return below.
    const Pkey key(generated);
    QByteArray seed(SeedSize, '\0');
    // Goes in as the room in the buffer and comes back as the number of bytes written, hence the
    // check afterwards.
    size_t size = size_t(seed.size());
    if (EVP_PKEY_get_raw_private_key(key.get(), reinterpret_cast<unsigned char *>(seed.data()), &size) != 1
        || size != size_t(SeedSize))
        return {};
    return seed;
}

// Empty when the key cannot be built or read, which PublicKey::fromRaw() then refuses for its
// length.
QByteArray publicKeyOf(const QByteArray &seed)
{
    const Pkey key = pkeyFromSeed(seed);
    QByteArray raw(PublicKey::RawSize, '\0');
    size_t size = size_t(raw.size());
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char *>(raw.data()), &size) != 1
        || size != size_t(PublicKey::RawSize))
        return {};
    return raw;
}
} // namespace

std::optional<SecretKey> SecretKey::fromSeed(const QByteArray &seed)
{
    if (seed.size() != SeedSize)
        return std::nullopt;
    const std::optional<PublicKey> pub = PublicKey::fromRaw(publicKeyOf(seed));
    if (!pub)
        return std::nullopt;
    return SecretKey(seed, *pub);
}

std::optional<SecretKey> SecretKey::fromLine(const QByteArray &line)
{
    // The caller has to strip the newline first: fields are split at single spaces only, and a
    // newline left on the last one would make the base64 decoding fail.
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != 3 || fields.at(0) != LinePrefix)
        return std::nullopt;
    const auto seed = QByteArray::fromBase64Encoding(fields.at(2), QByteArray::AbortOnBase64DecodingErrors);
    // fromSeed() checks the length of the seed, so base64 that is valid but encodes, say, 31 bytes
    // is refused here as well.
    const std::optional<SecretKey> key = seed ? fromSeed(seed.decoded) : std::nullopt;
    // The id written beside the seed tells a damaged file from a sound one.
    if (!key || key->pub.idText().toLatin1() != fields.at(1))
        return std::nullopt;
    return key;
}

// The exact form fromLine() reads, plus a newline that load() trims off.
QByteArray SecretKey::fileText() const
{
    return LinePrefix + ' ' + pub.idText().toLatin1() + ' ' + seed.toBase64() + '\n';
}

bool SecretKey::generate(const QString &path, QString *problem)
{
    const QString publicPath = path + QStringLiteral(".pub");
    // Both names are looked at before either is written, so that a refusal leaves nothing behind.
    for (const QString &name : {path, publicPath}) {
        // exists() follows links and says no for a link whose target is gone, so links are asked
        // about separately.
        if (QFileInfo::exists(name) || QFileInfo(name).isSymLink()) {
            *problem = QStringLiteral("%1 exists already; a key is never written over another").arg(name);
            return false;
        }
    }
    // An empty seed from a failed generation needs no check of its own: fromSeed() refuses any
    // length but 32.
    const std::optional<SecretKey> key = fromSeed(newSeed());
    if (!key) {
        *problem = QStringLiteral("cannot make an Ed25519 key");
        return false;
    }
    QString reason;
    // The secret goes first, and SecretFile::write() refuses a name that was taken since the check
    // above.
    if (!SecretFile::write(path, key->fileText(), &reason)) {
        *problem = QStringLiteral("cannot write %1: %2").arg(path, reason);
        return false;
    }
    QFile publicFile(publicPath);
    // The flush brings out buffered write errors while they can still be reported and the secret
    // taken back.
    if (!publicFile.open(QIODevice::NewOnly | QIODevice::WriteOnly)
        || publicFile.write(key->publicKey().line().toLatin1() + '\n') < 0 || !publicFile.flush()) {
        *problem = QStringLiteral("cannot write %1: %2").arg(publicPath, publicFile.errorString());
        publicFile.remove();
        // The secret alone cannot be handed out: without its public half it is thrown away too.
        QFile::remove(path);
        return false;
    }
    return true;
}

std::optional<SecretKey> SecretKey::load(const QString &path, QString *problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Reads at most 257 bytes, so a path to some huge file costs no memory. A genuine line is far
    // shorter: 13 + 1 + 16 + 1 + 44 = 75 bytes before its newline.
    const std::optional<SecretKey> key = fromLine(file.read(MaxFileSize + 1).trimmed());
    if (!key) {
        *problem = QStringLiteral("%1 is not a secret key of vireo-publish").arg(path);
        return std::nullopt;
    }
    return key;
}

// Returns an empty array when OpenSSL fails at any step, so callers need to check for that before
// they use the signature.
QByteArray SecretKey::sign(const QByteArray &message) const
{
    const Pkey key = pkeyFromSeed(seed);
    const std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
    QByteArray signature(PublicKey::SignatureSize, '\0');
    size_t size = size_t(signature.size());
    // As in PublicKey::verify(), no digest is named. Ed25519 signs the message in a single call,
    // not piece by piece.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &size,
                          reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()))
               != 1
        || size != size_t(PublicKey::SignatureSize))
        return {};
    return signature;
}
