#pragma once

#include "package.h"
#include "secretkey.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class Precompressor;
class PreviousIndex;

struct PublishOptions
{
    QString folder;        // the tree to publish, laid out like the installed CSL folder
    QString previousIndex; // an index published before, for the delete index; empty for none
    int threads = 0;       // checksum and compression threads; 0 for one per processor
    bool precompress = false; // write gzip twins of the published files; without, remove them
    std::optional<SecretKey> signingKey; // signs the publication last; none leaves it unsigned
    int validDays = 30;    // how long the signature is valid
    QString nextKey;       // the public key line to move to, signed with the rest; empty for none
};

// Writes the index file and the delete index of a package server into the folder it publishes.
// Both are replaced only when everything has succeeded; on any failure the folder is left as it
// was and errorString() names the offending file.
//
// Then, with `precompress`, it brings the gzip twins of the listed files, the information files
// and the two index files up to date (see Precompressor); without, it removes the twins it made
// before. A file it cannot deal with there is reported by twinFailed(), the others are dealt with
// all the same, and publish() returns false with the index files published.
//
// With a signing key, last of all, it writes the signature file over the index files and the
// plugin data files (see IndexSigner): a client that finds it complete finds everything it
// covers in place already.
class Publisher : public QObject
{
    Q_OBJECT

public:
    explicit Publisher(QObject *parent = nullptr);

    bool publish(const PublishOptions &options);

    QString errorString() const { return error; }
    // The published packages and the delete index's paths, after a successful publish().
    const QVector<Package> &packages() const { return published; }
    QStringList removedPaths() const { return removed; }

signals:
    void warning(const QString &text);
    // About every half second while files are checksummed, and once when all are.
    void checksumProgress(int filesDone, int filesTotal, qint64 bytesDone, qint64 bytesTotal);
    // The same while files are compressed, when any are.
    void compressionProgress(int filesDone, int filesTotal, qint64 bytesDone, qint64 bytesTotal);
    // One for every file whose twin could not be brought up to date, naming it.
    void twinFailed(const QString &text);

private:
    bool checkFolder(const QString &folder);
    bool readPreviousIndex(const QString &path, PreviousIndex *previous);
    bool scanTree(const QString &folder, Precompressor *twins);
    void removeInterruptedTwins(const QStringList &paths);
    bool checksumFiles(int threads);
    bool writeIndexes(const QString &folder);
    bool updateTwins(Precompressor *twins, const PublishOptions &options);
    bool signIndexes(const QString &folder, const PublishOptions &options);
    QStringList precompressedFiles() const;
    void warnAll(const QStringList &texts);

    QString error;
    QVector<Package> published;
    QStringList removed;
};
