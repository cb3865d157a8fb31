#pragma once

#include "signedserver.h"

#include <QTemporaryDir>

#include <memory>

class HttpTestServer;

#include <QMetaType>
#include <QString>

// The one table of signed-index cases that the window's test and vireo-sync's test both run:
// who signed, what was seen before, how old the signature is, what was tampered with, and the
// line that refuses it (none: the index is used).
namespace SignedCases {

inline constexpr qint64 Day = 24 * 60 * 60;

// What happened on the server before the run a case is about.
enum class Earlier {
    Nothing,
    // A run accepted a signature with a higher serial.
    HigherSerial,
    // A run refused a signature with a higher serial (the index did not match it).
    RefusedHigherSerial,
    // A run accepted a signature that names the next key.
    NamedNextKey,
};

inline const QString NotSigned = QStringLiteral("Error: The index of %1 is not signed by its key.");
inline const QString Rollback = QStringLiteral("Error: The index of %1 is older than one already seen (rollback).");
inline const QString Expired = QStringLiteral("Error: The index of %1 expired on %2.");
inline const QString Mismatch = QStringLiteral("Error: The index files of %1 do not match their signature.");

// Columns earlier (Earlier), signer (int, SignedServer::Signer), serialOffset, expiresIn (qint64
// seconds from now), tamper (int, SignedServer::Tamper) and refusal (%1 the server, %2 the
// expiry; empty: accepted), and every row.
void addTable();

// A signing by `signer` with the serial `serialOffset` above `baseSerial`, expiring `expiresIn`
// seconds from now.
SignedServer::Signing signing(SignedServer::Signer signer, quint64 baseSerial, qint64 serialOffset, qint64 expiresIn);

// A fresh work folder with a signed publication served by `server` and installed, no stored
// settings and nothing remembered of earlier signatures; `baseSerial` is now.
void renew(HttpTestServer &server, std::unique_ptr<QTemporaryDir> &work, std::unique_ptr<SignedServer> &signedServer,
           quint64 &baseSerial);

} // namespace SignedCases

Q_DECLARE_METATYPE(SignedCases::Earlier)
