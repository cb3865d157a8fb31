#pragma once

#include "collectioncheck.h"
#include "indexdownload.h"
#include "packageentry.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class NetReply;

// The first half of every vireo-sync run, as an index run of the window does it: downloads the
// index and the delete index into their local copies, reads the delete index, and checks the
// installed collection against the index with the engine's parallel check.
class CollectionSurvey : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QString server; // base address, ending in "/"
        QString indexFileName;
        QString deleteIndexFileName;
        QString indexPath; // local copies
        QString deleteIndexPath;
        QString targetFolder;
        bool verify = false;
    };

    struct Result
    {
        // False when the server could not be reached or an index is unusable; `problems` says why.
        bool usable = false;
        QStringList problems;
        CollectionCheck::Outcome check;
        QVector<PackageEntry> deleteEntries;
    };

    explicit CollectionSurvey(QObject *parent = nullptr);

    void start(const Request &request);
    // Bytes examined so far of those to examine, while the collection is being checked.
    CollectionCheck::Progress checkProgress() const { return check.progress(); }
    // Valid after finished(); taking it leaves an empty result behind.
    Result takeResult();

signals:
    void indexesDownloaded();
    void finished();

private:
    void downloadFailed(const NetReply *reply);
    void copyNotWritten(const QString &path, const QString &reason);
    void copyTooLarge(const QUrl &url, qint64 limit);
    void checkCollection();
    void collectionChecked();
    void fail(const QStringList &problems);

    Request request;
    IndexDownload download;
    CollectionCheck check;
    Result result;
    bool failed = false;
};
