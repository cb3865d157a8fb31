#include "localcopy.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

LocalCopy::LocalCopy(const QString &path, qint64 limit) : filePath(path), byteLimit(limit), file(path)
{
}

LocalCopy::~LocalCopy()
{
    if (file.isOpen())
        file.cancelWriting();
}

bool LocalCopy::open()
{
    if (QFile::exists(filePath))
        QFile::remove(filePath);
    // Unbuffered, so that a full disk or a file-size limit fails the write that meets it instead
    // of a flush inside commit() whose failure the file object may not pass on.
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool LocalCopy::append(const QByteArray &data)
{
    if (exceeded || !file.isOpen())
        return false;
    if (written + data.size() > byteLimit) {
        exceeded = true;
        file.cancelWriting();
        return false;
    }
    written += data.size();
    if (file.write(data) == data.size())
        return true;
    // A write cut short by a full disk or a size limit is not always an error to the file
    // object; the reason is kept here so that the copy can never be committed.
    if (writeError.isEmpty())
        writeError = file.error() != QFileDevice::NoError ? file.errorString() : qt_error_string(errno);
    return false;
}

bool LocalCopy::commit()
{
    if (exceeded || !file.isOpen())
        return false;
    if (!writeError.isEmpty()) {
        file.cancelWriting();
        return false;
    }
    // commit() fails when an earlier write or the sync failed, and then leaves the path as it
    // was: without a copy. What is in place is measured all the same before it counts as whole.
    if (!file.commit())
        return false;
    if (QFileInfo(filePath).size() == written)
        return true;
    QFile::remove(filePath);
    return false;
}

void LocalCopy::discard()
{
    if (file.isOpen())
        file.cancelWriting();
}

QString LocalCopy::errorString() const
{
    return writeError.isEmpty() ? file.errorString() : writeError;
}
