#pragma once

#include "transferitem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The checking of a body that has all arrived: the size and checksum are compared with the index
// and a body kept in memory is written out, so that the file lies staged in the partial folder
// for its package to switch (see PackageSwitch). It runs on a thread of the run's pool, so that
// the lane that received the body goes on with the next download meanwhile.
class PlacingTask
{
public:
    struct Result
    {
        enum class Kind { Staged, Mismatch, Failed };
        Kind kind = Kind::Failed;
        // The lines to report; for a mismatch its one line, should it be final.
        QStringList lines;
        QString reason;
        QString md5;
    };

    TransferItem item;
    QString stem;
    QString partialPath;
    // A small body, still to be hashed and written; empty when the body is in the partial file.
    QByteArray body;
    bool inMemory = false;
    // The MD5 of a body that was hashed as it arrived.
    QString md5;
    // The body is a file an earlier run staged, still to be hashed.
    bool staged = false;
    // Why the partial file could not be written out, if it could not.
    QString writeError;
    qint64 received = 0;

    Result run() const;

    static QString writeErrorLine(const QString &targetPath, const QString &reason);

private:
    QString mismatchLine(const QString &digest) const;
    bool writeBody(QString *error) const;
};
