#pragma once

#include "package.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class PreviousIndex;

struct PublishOptions
{
    QString folder;        // the tree to publish, laid out like the installed CSL folder
    QString previousIndex; // an index published before, for the delete index; empty for none
    int threads = 0;       // checksum threads; 0 for one per processor
};

// Writes the index file and the delete index of a package server into the folder it publishes.
// Both are replaced only when everything has succeeded; on any failure the folder is left as it
// was and errorString() names the offending file.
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

private:
    bool checkFolder(const QString &folder);
    bool readPreviousIndex(const QString &path, PreviousIndex *previous);
    bool scanTree(const QString &folder);
    bool checksumFiles(int threads);
    bool writeIndexes(const QString &folder);
    void warnAll(const QStringList &texts);

    QString error;
    QVector<Package> published;
    QStringList removed;
};
