#pragma once

#include "publickey.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The Ed25519 secret key a publisher signs with. Its file holds one line,
// "vireo-secret1 <key id> <base64 of the 32-byte seed>", and is readable by its owner alone; the
// seed never leaves this class except into that file.
class SecretKey
{
public:
    // Writes `path` (the secret, made with owner-only access from the first moment and never
    // over an existing file) and `path`.pub (the public key line and a newline).
    static bool generate(const QString &path, QString *problem);
    static std::optional<SecretKey> load(const QString &path, QString *problem);

    PublicKey publicKey() const { return pub; }
    // 64 bytes.
    QByteArray sign(const QByteArray &message) const;

private:
    SecretKey(const QByteArray &seed, const PublicKey &pub) : seed(seed), pub(pub) {}
    static std::optional<SecretKey> fromSeed(const QByteArray &seed);
    static std::optional<SecretKey> fromLine(const QByteArray &line);
    QByteArray fileText() const;

    QByteArray seed;
    PublicKey pub;
};
