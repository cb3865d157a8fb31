/*
 * Writes package files to disk and builds the matching index text from the same bytes, so sizes
 * and checksums agree with the content given. publish() and install() use the same folder layout,
 * which lets a test compare a server's tree with an installed one through snapshot(). The index
 * text is only returned by publish(); writeIndexFiles() puts it on disk.
 */
#include "collectionfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

QString CollectionFixture::md5Of(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
}

bool CollectionFixture::writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as failure too, and a folder that could not be made shows up as a
    // failed open.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// An unreadable file and an empty one both give an empty array.
QByteArray CollectionFixture::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray CollectionFixture::patterned(qint64 size, quint32 seed)
{
    QByteArray data(int(size), Qt::Uninitialized);
    quint32 state = seed;
    for (int i = 0; i < data.size(); ++i) {
        // Unsigned arithmetic wraps at 32 bits by design; the top byte is taken because the low
        // bits of such a generator repeat after short periods. Seed 0 gives state 0x3C6EF35F and
        // so the first byte 0x3C.
        state = state * 1664525u + 1013904223u;
        data[i] = char(state >> 24);
    }
    return data;
}

QMap<QString, QByteArray> CollectionFixture::snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Only files are listed, so an empty folder leaves no trace in the result.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

QByteArray CollectionFixture::headerLine(const QByteArray &text)
{
    return "0%" + text + "\n";
}

QByteArray CollectionFixture::packageLine(const QString &name, qint64 size, const QString &version,
                                          const QString &detail)
{
    const QStringList fields{"11", name, QString::number(size), "x", version, detail};
    // The join leaves no separator at the end, so the closing "%" is added:
    // "11%tools%7%x%1.0%test%".
    return (fields.join('%') + "%\n").toUtf8();
}

QByteArray CollectionFixture::fileLine(const QString &path, const QByteArray &content)
{
    const QStringList fields{"10", path, QString::number(content.size()), md5Of(content)};
    return (fields.join('%') + "%\n").toUtf8();
}

QByteArray CollectionFixture::publish(const QString &folder, const QList<Package> &packages)
{
    QByteArray index = headerLine();
    for (const Package &package : packages) {
        qint64 size = 0;
        QByteArray lines;
        for (const auto &file : package.files) {
            const QString relative = package.name + "/" + file.first;
            writeFile(folder + "/" + relative, file.second);
            lines += fileLine(relative, file.second);
            size += file.second.size();
        }
        // The package line precedes its file lines but needs their total, so these are gathered
        // first: files of 3 and 4 bytes give a package size of 7.
        index += packageLine(package.name, size) + lines;
    }
    return index;
}

void CollectionFixture::install(const QString &folder, const QList<Package> &packages)
{
    for (const Package &package : packages)
        for (const auto &file : package.files)
            writeFile(folder + "/" + package.name + "/" + file.first, file.second);
}

bool CollectionFixture::writeIndexFiles(const QString &folder, const QByteArray &index, const QByteArray &deleteIndex)
{
    // An empty delete index is still written as an empty file; it is not attempted when the first
    // write fails.
    return writeFile(folder + "/" + IndexName, index) && writeFile(folder + "/" + DeleteIndexName, deleteIndex);
}
