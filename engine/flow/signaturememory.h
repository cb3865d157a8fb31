#pragma once

#include "indexsignature.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// What this user has seen of one server's signatures, kept beside the stat cache so that the
// window and vireo-sync share it: the highest serial per signing key, which a replayed older
// index cannot pass, and the next keys that signatures named, which are trusted from then on.
// The next keys are remembered for the key the user gave the server: one given anew starts
// without them. Every file is small and written whole or not at all.
class SignatureMemory
{
public:
    SignatureMemory(const QString &server, const PublicKey &givenKey, const QString &folder = defaultFolder());

    static QString defaultFolder();

    // 0 when no signature by this key was seen.
    quint64 highestSerial(const QByteArray &keyId) const;
    // The given key and every next key adopted after it.
    QVector<PublicKey> trustedKeys() const;

    // Raises the highest serial of the key to `serial` (never lowers it) and adopts `nextKey`
    // when it is a key line. What cannot be written is not remembered: the next run is held to
    // what was remembered before.
    void remember(const QByteArray &keyId, quint64 serial, const QString &nextKey) const;

private:
    QString filePath(const QByteArray &keyId, const char *suffix) const;
    QStringList adoptedKeyLines() const;

    QString folder;
    QString serverId;
    PublicKey givenKey;
};
