/*
 * Chooses a server for each attempt at a file and keeps the measurements the choice rests on.
 * choose() counts a download in, received() notes its bytes as signs of life, and attemptEnded()
 * counts it out and updates the speed; without that last call the server looks busy and in time
 * stalled. succeeded() and failed() keep the run of failures that can drop a server. One mutex
 * guards this state, and helpers that read it expect the caller to hold it.
 */
#include "serverpool.h"

#include <chrono>

namespace {
// What the earlier downloads still weigh when another one is measured.
constexpr double Decay = 0.7;
} // namespace

// Sized from the member, since the parameter of the same name may be empty: choose() needs at
// least one server.
ServerPool::ServerPool(const QStringList &addresses, Clock clock)
    : addresses(addresses.isEmpty() ? QStringList{QString()} : addresses), clock(std::move(clock)),
      servers(int(this->addresses.size()))
{
}

ServerPool::Clock ServerPool::steadyClock()
{
    return [] {
        using namespace std::chrono;
        return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
}

// The flag is only as fresh as the last call, so choose() and shouldLeave() call this before they
// read it. An idle server is never stalled.
void ServerPool::markStalled()
{
    const qint64 now = clock();
    for (Server &server : servers)
        server.stalled = server.downloads > 0 && now - server.lastSign >= StalledAfterMs;
}

// When the file has failed on every usable server, all of them are offered again.
QVector<int> ServerPool::candidates(const QSet<int> &failedOn) const
{
    QVector<int> untried;
    QVector<int> usable;
    for (int server = 0; server < servers.size(); ++server) {
        if (servers.at(server).dropped)
            continue;
        usable.append(server);
        if (!failedOn.contains(server))
            untried.append(server);
    }
    return untried.isEmpty() ? usable : untried;
}

// With a fastest of 4 MB/s, 3 MB/s is still fast and 2.9 MB/s is not. A stalled server passes only
// when all candidates are stalled, so choose() finds at least one.
bool ServerPool::isFast(const Server &server, double fastest, bool allStalled)
{
    if (server.stalled)
        return allStalled;
    return !server.measured() || server.speed() >= FastShare * fastest;
}

int ServerPool::choose(const QSet<int> &failedOn)
{
    const std::lock_guard<std::mutex> lock(mutex);
    markStalled();
    const QVector<int> open = candidates(failedOn);
    double fastest = 0;
    bool allStalled = true;
    for (const int server : open) {
        if (servers.at(server).stalled)
            continue;
        allStalled = false;
        fastest = qMax(fastest, servers.at(server).speed());
    }
    const auto fast = [&](int server) { return isFast(servers.at(server), fastest, allStalled); };
    int chosen = -1;
    // A slow server left alone for ProbeEvery choices is measured again.
    for (const int server : open) {
        const Server &candidate = servers.at(server);
        // A slow, idle server last chosen as number 10 is due again at choice 18.
        if (fast(server) || candidate.downloads > 0 || choices - candidate.lastChosen < ProbeEvery)
            continue;
        if (chosen < 0 || candidate.lastChosen < servers.at(chosen).lastChosen)
            chosen = server;
    }
    if (chosen < 0)
        for (const int server : open)
            if (fast(server) && (chosen < 0 || servers.at(server).downloads < servers.at(chosen).downloads))
                chosen = server;
    Server &picked = servers[chosen];
    // Silence while idle must not count, or the server could be stalled as soon as it gets a
    // download.
    if (picked.downloads == 0)
        picked.lastSign = clock();
    ++picked.downloads;
    picked.lastChosen = choices++;
    return chosen;
}

bool ServerPool::hasServerBesides(const QSet<int> &failedOn) const
{
    const std::lock_guard<std::mutex> lock(mutex);
    for (int server = 0; server < servers.size(); ++server)
        if (!servers.at(server).dropped && !failedOn.contains(server))
            return true;
    return false;
}

void ServerPool::received(int server, qint64 bytes)
{
    const std::lock_guard<std::mutex> lock(mutex);
    Server &sender = servers[server];
    sender.received += bytes;
    sender.lastSign = clock();
}

bool ServerPool::shouldLeave(int server, const QSet<int> &failedOn)
{
    const std::lock_guard<std::mutex> lock(mutex);
    markStalled();
    if (!servers.at(server).stalled)
        return false;
    for (int other = 0; other < servers.size(); ++other)
        if (other != server && !servers.at(other).dropped && !servers.at(other).stalled && !failedOn.contains(other))
            return true;
    return false;
}

void ServerPool::attemptEnded(int server, qint64 bytes, qint64 elapsedMs)
{
    const std::lock_guard<std::mutex> lock(mutex);
    Server &ended = servers[server];
    ended.downloads = qMax(0, ended.downloads - 1);
    ended.lastSign = clock();
    if (bytes <= 0)
        return;
    // Sums of 10 MB and 10 s followed by 6 MB in 2 s give 13 MB over 9 s, about 1.4 MB/s. The
    // minimum of 1 ms keeps the divisor above zero.
    ended.bytes = ended.bytes * Decay + double(bytes);
    ended.seconds = ended.seconds * Decay + double(qMax<qint64>(1, elapsedMs)) / 1000.0;
}

void ServerPool::succeeded(int server)
{
    const std::lock_guard<std::mutex> lock(mutex);
    servers[server].failuresInARow = 0;
}

bool ServerPool::failed(int server)
{
    const std::lock_guard<std::mutex> lock(mutex);
    Server &failing = servers[server];
    // The order matters: a dropped server is not reported twice, and the last usable one goes on
    // counting failures but stays.
    if (failing.dropped || ++failing.failuresInARow < DropAfterFailures || usableCount() <= 1)
        return false;
    failing.dropped = true;
    return true;
}

int ServerPool::usableCount() const
{
    int usable = 0;
    for (const Server &server : servers)
        usable += server.dropped ? 0 : 1;
    return usable;
}

bool ServerPool::isDropped(int server) const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return servers.at(server).dropped;
}

double ServerPool::speed(int server) const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return servers.at(server).speed();
}

QVector<qint64> ServerPool::bytesByServer() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    QVector<qint64> bytes;
    for (const Server &server : servers)
        bytes.append(server.received);
    return bytes;
}
