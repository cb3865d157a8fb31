#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// An Ed25519 public key as users pass it around: one line of text,
// "vireo-key1 <key id: 16 hex digits> <base64 of the 32-byte public key>". The id is derived from
// the key, so a line whose id and key disagree (a typing slip, a spliced line) is refused.
class PublicKey
{
public:
    // Trims; nullopt when the line is malformed or its id does not belong to its key.
    static std::optional<PublicKey> fromLine(const QString &line);
    // The key given as its 32 raw bytes; nullopt for any other length.
    static std::optional<PublicKey> fromRaw(const QByteArray &raw);

    QString line() const;
    // 8 bytes: the first 8 bytes of the SHA-256 of the public key.
    QByteArray id() const;
    // 16 lower-case hex digits.
    QString idText() const;
    QByteArray raw() const { return key; }
    bool verify(const QByteArray &message, const QByteArray &signature) const;

    bool operator==(const PublicKey &other) const { return key == other.key; }
    bool operator!=(const PublicKey &other) const { return key != other.key; }

    static constexpr int RawSize = 32;
    static constexpr int IdSize = 8;
    static constexpr int SignatureSize = 64;

private:
    explicit PublicKey(const QByteArray &raw) : key(raw) {}

    QByteArray key;
};
