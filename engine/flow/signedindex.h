#pragma once

#include "indexsignature.h"
#include "signaturememory.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

// The judgement of a server's signature, for an index run of a server that has a key: whether
// the signature is by a key trusted for the server, not older than one already seen, and not
// expired; then whether the index files that arrived are the ones it lists. Each refusal is one
// line that names the server.
class SignedIndex
{
public:
    // Clocks of publisher and user may be this far apart without a signature being refused as
    // expired.
    static constexpr qint64 ClockSkewSeconds = 5 * 60;

    // `server` is the base address the index comes from, as the user gave it; `keyLine` the key
    // it is held to, which the user gave `keyServer` (the same server, or the active one that
    // `server` stands in for: see ServerChoice). What was seen of the key is kept for
    // `keyServer`.
    SignedIndex(const QString &server, const QString &keyServer, const QString &keyLine,
                const QString &memoryFolder = SignatureMemory::defaultFolder());

    // Empty when the signature may be believed at `now`; otherwise the line that refuses it.
    QString judge(const QByteArray &signatureText, const QDateTime &now);
    // The line for a server that has no signature to give.
    QString notSignedLine() const;
    // Empty when the file at `path` has the size and SHA-256 the signature lists under `name`;
    // otherwise the line that refuses the index. Only after judge() has found no fault.
    QString mismatchLine(const QString &name, const QString &path) const;
    // The SHA-256 of every file the signature lists, by name. Only after judge() found no fault.
    QHash<QString, QByteArray> signedFiles() const;
    // Once the run that used the index succeeded: its serial becomes the lowest one accepted
    // from this server and key, and a next key it names is trusted from then on.
    void remember() const;

private:
    QString shownServer;
    std::optional<PublicKey> givenKey;
    std::optional<SignatureMemory> memory;
    IndexSignature signature;
};
