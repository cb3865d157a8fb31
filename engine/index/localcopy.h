#pragma once

#include <QSaveFile>
#include <QString>

// A local copy of a downloaded file that is either complete or absent: written to a temporary
// file beside its path and renamed over it only when every write, the flush and the close have
// succeeded. Refuses to grow past its limit.
class LocalCopy
{
public:
    LocalCopy(const QString &path, qint64 limit);
    ~LocalCopy();

    // Removes an earlier copy at the path and opens the temporary file.
    bool open();
    // False once a write failed or the limit was passed; later calls change nothing.
    bool append(const QByteArray &data);
    // Renames the complete copy into place; false when anything failed on the way.
    bool commit();
    // Drops what was written; the path is left without a copy.
    void discard();

    QString path() const { return filePath; }
    bool limitExceeded() const { return exceeded; }
    qint64 limit() const { return byteLimit; }
    QString errorString() const;

private:
    QString filePath;
    qint64 byteLimit;
    qint64 written = 0;
    bool exceeded = false;
    QString writeError;
    QSaveFile file;
};
