#pragma once

#include "collectionfixture.h"
#include "httptestserver.h"
#include "transferitem.h"

#include <QTemporaryDir>

// The in-process server as a package server: it serves a temporary folder of its own, in which a
// test publishes a collection below "package/", as the program's server addresses end.
class PackageServer : public HttpTestServer
{
public:
    explicit PackageServer(QObject *parent = nullptr);

    // The folder served at "/".
    QString root() const { return folder.path(); }
    // The folder served at base().
    QString published() const { return root() + "/package"; }
    // "http://127.0.0.1:PORT/package/", a server address as the settings store it.
    QString base() const { return baseUrl() + "package/"; }

    bool writeIndex(const QByteArray &index, const QByteArray &deleteIndex = QByteArray());
    // Publishes the packages with an index that lists them; false when an index file cannot be
    // written.
    bool publishIndex(const QList<CollectionFixture::Package> &packages, const QByteArray &deleteIndex = QByteArray());
    // Publishes one file and describes its download into `targetFolder`, as an update run has it.
    TransferItem publishedItem(const QString &relative, const QByteArray &content, const QString &targetFolder);

    // The published paths asked for but the index and information files, relative to base(),
    // in the order asked.
    QStringList fileRequests() const;

private:
    QTemporaryDir folder;
};
