#pragma once

#include "publickey.h"
#include "secretkey.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

// The signature file a publication carries beside its index files. Plain text, one field a line:
//   vireo-signature 1
//   key <key id, 16 hex digits>
//   serial <decimal>
//   expires <yyyy-MM-ddTHH:mm:ssZ>
//   file <sha256, 64 hex digits> <size> <name>      (one per covered file; the name last, as it
//                                                    may hold spaces)
//   next-key <public key line>                      (optional)
//   signature <base64 of 64 bytes>
// The signature covers every byte above its own line. There is one way to write each text:
// the reader refuses anything that would not be written back byte for byte.
struct IndexSignature
{
    static constexpr char FileName[] = "vireo-indexes.sig";
    static constexpr int MaxTextSize = 1024 * 1024;

    // `name` as on the server ("vireo-indexes.idx", "vireo-indexes-for-delete.idx", "mtl.dat", ...).
    struct Entry
    {
        QString name;
        qint64 size = 0;
        QByteArray sha256;
    };

    int version = 1;
    QByteArray keyId; // 8 bytes
    quint64 serial = 0; // only grows from one publication to the next
    QDateTime expires; // UTC, second precision
    QVector<Entry> files;
    QString nextKey; // the next public key's line, or empty
    QByteArray signature; // 64 bytes over signedPart()

    // The exact bytes the signature covers: everything above the signature line.
    QByteArray signedPart() const;
    // signedPart() and the signature line.
    QByteArray toText() const;
    const Entry *file(const QString &name) const;
    // nullopt on anything malformed: an unknown version, a field out of order, a duplicate name,
    // a text over MaxTextSize, ...
    static std::optional<IndexSignature> parse(const QByteArray &text);
    // True when `signature` verifies with `key` and keyId is key.id().
    bool isSignedBy(const PublicKey &key) const;
    // Sets keyId to the key's and signature to its signature over signedPart().
    void signWith(const SecretKey &key);
};
