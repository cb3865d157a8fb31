/*
 * Runs several nginx servers side by side, each over its own folder, and sums up what they were
 * asked and sent. make() sets up the site, publish() fills the folders below it, and start()
 * creates the servers that serve them. The methods that go through server() dereference its slot,
 * so they need start() to have filled it and no reset() since.
 */
#include "nginxmirrors.h"

#include <QDir>

using CollectionFixture::DeleteIndexName;
using CollectionFixture::IndexName;

namespace {

const QString Location = QStringLiteral("/package/");

bool publishAnew(const QString &folder, const QList<CollectionFixture::Package> &packages)
{
    // Removing the folder first leaves no file of an earlier publication behind. A folder that
    // does not exist yet counts as removed, so the first publication passes too.
    return QDir(folder).removeRecursively() && NginxSite::publish(folder, packages);
}

} // namespace

bool NginxMirrors::make()
{
    return nginxSite.make();
}

QString NginxMirrors::served(int number) const
{
    return nginxSite.path() + QStringLiteral("/served%1").arg(number);
}

bool NginxMirrors::publish(const QList<CollectionFixture::Package> &packages)
{
    for (int number = 0; number < Count; ++number)
        if (!publishFor(number, packages))
            return false;
    return publishAnew(nginxSite.served(), packages);
}

bool NginxMirrors::publishFor(int number, const QList<CollectionFixture::Package> &packages)
{
    return publishAnew(served(number), packages);
}

bool NginxMirrors::start(const QByteArray &rate)
{
    reset();
    for (int number = 0; number < Count; ++number) {
        auto &server = servers.at(std::size_t(number));
        server = std::make_unique<NginxServer>(served(number), Location);
        server->setRateLimit(rate);
        // After a failure the servers started before this one keep running, while the later slots
        // are empty and must not be asked for; reset() clears them all.
        if (!server->start()) {
            error = server->errorString();
            return false;
        }
        addresses.append(server->baseUrl());
    }
    return true;
}

void NginxMirrors::reset()
{
    // The watch goes before the servers, as its slot dereferences them. disconnect() removes the
    // slot that stopOnceSent() added, which would otherwise fire again in a later run.
    watch.stop();
    watch.disconnect();
    stoppedMidway = false;
    addresses.clear();
    for (auto &server : servers)
        server.reset();
}

void NginxMirrors::stopOnceSent(int number, qint64 bytes)
{
    // The access log is written as each answer ends: what it counts has arrived by then.
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, &watch, [this, number, bytes] {
        if (fileBytesSent() < bytes)
            return;
        stop(number);
        stoppedMidway = true;
        watch.stop();
    });
    watch.start();
}

QList<CollectionFixture::Package> NginxMirrors::spreadCollection(quint32 seed)
{
    QList<CollectionFixture::Package> packages;
    for (int package = 0; package < 6; ++package) {
        CollectionFixture::Package entry{QStringLiteral("Package%1").arg(package), {}};
        // Each file gets a seed of its own: seed 2, package 3 and file 1 give 2 * 1000 + 31 =
        // 2031.
        for (int file = 0; file < 4; ++file)
            entry.files.append({QStringLiteral("models/file%1.obj").arg(file),
                                CollectionFixture::patterned(256 * 1024, seed * 1000 + quint32(package * 10 + file))});
        packages.append(entry);
    }
    return packages;
}

QStringList NginxMirrors::pathsAsked(int number) const
{
    QStringList paths;
    for (const NginxServer::Request &request : server(number).requests())
        paths.append(request.path);
    paths.sort();
    return paths;
}

QStringList NginxMirrors::distinctPathsAsked(int number) const
{
    QStringList paths = pathsAsked(number);
    paths.removeDuplicates();
    return paths;
}

QStringList NginxMirrors::indexPaths()
{
    // Sorted like the result of pathsAsked(), so that the two lists can be compared directly.
    QStringList paths{Location + IndexName, Location + DeleteIndexName};
    paths.sort();
    return paths;
}

qint64 NginxMirrors::fileBytesSent(int number) const
{
    const QStringList indexes = indexPaths();
    qint64 bytes = 0;
    for (const NginxServer::Request &request : server(number).requests())
        if (!indexes.contains(request.path))
            bytes += request.bodyBytesSent;
    return bytes;
}

qint64 NginxMirrors::fileBytesSent() const
{
    qint64 bytes = 0;
    // stop() leaves the server object in its slot, so a stopped server is still asked here.
    for (int number = 0; number < Count; ++number)
        bytes += fileBytesSent(number);
    return bytes;
}
