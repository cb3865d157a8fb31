#pragma once

#include "indexsignature.h"

#include <QDateTime>
#include <QString>

// Signs a published folder: writes FOLDER/vireo-indexes.sig covering the SHA-256 and size of the
// two index files and of each plugin data file present, replacing an earlier signature in one
// rename. Its serial is the publication time in seconds, or one more than the serial of the
// signature it replaces when the clock says otherwise, so that it grows from one publication to
// the next.
class IndexSigner
{
public:
    IndexSigner(const SecretKey &key, int validDays) : key(key), validDays(validDays) {}

    // The next public key's line, signed with the rest for clients to move to; empty for none.
    void setNextKey(const QString &line) { nextKey = line; }
    bool sign(const QString &folder, const QDateTime &now);
    QString errorString() const { return error; }

private:
    bool addFile(IndexSignature *signature, const QString &folder, const QString &name);
    static quint64 previousSerial(const QString &path);

    SecretKey key;
    int validDays;
    QString nextKey;
    QString error;
};
