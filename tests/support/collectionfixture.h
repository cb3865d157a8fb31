#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <ctime>

// Builds package collections for tests: files on disk (a server folder, an installed folder)
// and the lines of the index files that describe them.
namespace CollectionFixture {

QString md5Of(const QByteArray &content);

// Writes `content` to `path`, making the folders above it.
bool writeFile(const QString &path, const QByteArray &content);
QByteArray readFile(const QString &path);
// Every file below `folder`, hidden ones included, with its content, by relative path.
QMap<QString, QByteArray> snapshot(const QString &folder);
// A file's modification time, and setting it (access time alike), to the nanosecond.
struct timespec modifiedOf(const QString &path);
bool setModified(const QString &path, const struct timespec &modified);

// "0%<text>\n"
QByteArray headerLine(const QByteArray &text = "Vireo test index");
// "11%<name>%<size>%x%<version>%<detail>%\n"
QByteArray packageLine(const QString &name, qint64 size, const QString &version = "1.0",
                       const QString &detail = "test");
// "10%<path>%<size of content>%<md5 of content>%\n"
QByteArray fileLine(const QString &path, const QByteArray &content);

// A whole published collection: every package a top-level folder of `folder`, each file's
// relative path with "/" below it. Returns the index text (header, then per package its line and
// its file lines, packages and files in the order given).
struct Package
{
    QString name;
    QList<QPair<QString, QByteArray>> files; // path relative to the package folder, content
};
QByteArray publish(const QString &folder, const QList<Package> &packages);
// Installs the same packages below `folder` as the user would have them.
void install(const QString &folder, const QList<Package> &packages);

} // namespace CollectionFixture
