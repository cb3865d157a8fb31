#include "localcopy.h"

#include <QFile>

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
    return file.open(QIODevice::WriteOnly);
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
    return file.write(data) == data.size();
}

bool LocalCopy::commit()
{
    if (exceeded || !file.isOpen())
        return false;
    // commit() fails when any earlier write, the flush or the close failed, and then leaves the
    // path as it was: without a copy.
    return file.commit();
}

void LocalCopy::discard()
{
    if (file.isOpen())
        file.cancelWriting();
}

QString LocalCopy::errorString() const
{
    return file.errorString();
}
