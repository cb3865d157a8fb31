#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <ctime>

// Builds package collections for tests: files on disk (a server folder, an installed folder)
// and the lines of the index files that describe them.
namespace CollectionFixture {

// The files a published collection has beside its packages: the index, the list of files to
// remove, and in a package's folder its information text and its metadata.
inline const QString IndexName = QStringLiteral("vireo-indexes.idx");
inline const QString DeleteIndexName = QStringLiteral("vireo-indexes-for-delete.idx");
inline const QString InfoName = QStringLiteral("vireo-info.info");
inline const QString MetadataName = QStringLiteral("vireo-package.ini");

QString md5Of(const QByteArray &content);

// Writes `content` to `path`, making the folders above it.
bool writeFile(const QString &path, const QByteArray &content);
QByteArray readFile(const QString &path);
// Content that no shifted or repeated piece of itself matches; the same seed gives the same bytes.
QByteArray patterned(qint64 size, quint32 seed = 0x9E3779B9u);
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
// Writes the index and the delete index into `folder`, where a server publishes them.
bool writeIndexFiles(const QString &folder, const QByteArray &index, const QByteArray &deleteIndex = QByteArray());
// Installs the same packages below `folder` as the user would have them.
void install(const QString &folder, const QList<Package> &packages);

} // namespace CollectionFixture
