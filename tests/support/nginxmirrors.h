#pragma once

#include "collectionfixture.h"
#include "nginxserver.h"
#include "nginxsite.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <memory>

// Three real nginx servers on 127.0.0.1, each serving its own copy of one publication, for runs
// in which the other servers stand in for the active one and share its files. The site's served
// folder holds the publication as well: what a whole update must install (NginxSite::publishedFiles).
class NginxMirrors
{
public:
    static constexpr int Count = 3;

    // Six packages of four 256 KB files drawn from `seed`: enough files for every server to get
    // some of them, and for a server to stop while it sends.
    static QList<CollectionFixture::Package> spreadCollection(quint32 seed);
    static constexpr qint64 SpreadCollectionBytes = 6 * 4 * 256 * 1024;

    // Makes the site; false when it cannot be made.
    bool make();
    const NginxSite &site() const { return nginxSite; }

    // Publishes `packages` anew for every server and in the site's served folder.
    bool publish(const QList<CollectionFixture::Package> &packages);
    // Publishes `packages` anew for server `number` only: another publication than the others'.
    bool publishFor(int number, const QList<CollectionFixture::Package> &packages);

    // Starts the three servers, each answer's body sent at `rate` at most (empty: at full speed);
    // false with errorString() when one does not start.
    bool start(const QByteArray &rate = QByteArray());
    // Stops every server and whatever waits to stop one.
    void reset();
    QString errorString() const { return error; }

    NginxServer &server(int number) const { return *servers.at(std::size_t(number)); }
    void stop(int number) { server(number).stop(); }
    // Stops server `number` as soon as the servers together have sent `bytes` of files; the
    // event loop must turn meanwhile.
    void stopOnceSent(int number, qint64 bytes);
    bool stoppedOnceSent() const { return stoppedMidway; }

    // Kept from start(): a stopped server has no port.
    QString address(int number) const { return addresses.value(number); }
    QStringList allAddresses() const { return addresses; }

    // The path of every request server `number` was asked, sorted.
    QStringList pathsAsked(int number) const;
    // The same, each path once.
    QStringList distinctPathsAsked(int number) const;
    // Both index files, as pathsAsked() lists them.
    static QStringList indexPaths();
    // Body bytes server `number` sent of answers for anything but the index files.
    qint64 fileBytesSent(int number) const;
    qint64 fileBytesSent() const;

private:
    QString served(int number) const;

    NginxSite nginxSite;
    std::array<std::unique_ptr<NginxServer>, Count> servers;
    QStringList addresses;
    QTimer watch;
    bool stoppedMidway = false;
    QString error;
};
