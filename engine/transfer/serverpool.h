#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <mutex>

// Which of the servers that serve the same index an attempt at a file goes to. Each server's
// speed is measured per download (body bytes over the time they took, recent downloads weighing
// most): a server that has more downloads than it can carry gets slower per download and yields
// new files to the others, so the downloads spread over the servers as their bandwidth allows.
//
// A new download goes to a server within 25 % of the fastest measured one (a server not measured
// yet counts as fast, so each is measured early), the one of them with the fewest downloads at
// the moment. A slower server with nothing in flight gets a download once ProbeEvery others have
// gone elsewhere (the one left alone longest first), so that its speed is measured again and it
// comes back when it has become fast; one at a time, since a server that has stopped answering
// holds each download it gets until the no-data timeout. Such a server counts as slow as soon as
// its downloads have brought no byte for StalledAfterMs, long before they time out, and its
// downloads leave it for a server that is not stalled (see shouldLeave()). A server
// whose attempts fail DropAfterFailures times in a row is no longer chosen, unless it is the last
// one left: a run with one server goes on as it would without the others.
//
// Thread-safe: the lanes of a run share one pool.
class ServerPool
{
public:
    static constexpr double FastShare = 0.75;
    static constexpr int ProbeEvery = 8;
    static constexpr int DropAfterFailures = 5;
    static constexpr qint64 StalledAfterMs = 3000;

    // Milliseconds on a steady clock.
    using Clock = std::function<qint64()>;

    // Base addresses, each ending in "/"; an empty list is one server without a name, for
    // files whose addresses are all there is. `clock`: tests set the time themselves.
    explicit ServerPool(const QStringList &addresses, Clock clock = steadyClock());
    static Clock steadyClock();

    int count() const { return int(addresses.size()); }
    QString address(int server) const { return addresses.value(server); }

    // The server for the next attempt at a file, counted as one more download there until
    // attemptEnded(). `failedOn`: the servers this file has failed on, chosen only when every
    // usable server has.
    int choose(const QSet<int> &failedOn);
    // Whether a usable server is left that the file has not failed on.
    bool hasServerBesides(const QSet<int> &failedOn) const;
    // Whether a download on `server` should be given up for another server now: nothing has
    // come from `server` for StalledAfterMs while it has downloads, and a usable server that is
    // not stalled is left that the file has not failed on. Waiting for the no-data timeout would
    // hold the download's slot, and with all of them on one server that stopped, the whole run.
    bool shouldLeave(int server, const QSet<int> &failedOn);

    // Body bytes as they arrive.
    void received(int server, qint64 bytes);
    // The attempt's body bytes and the milliseconds from its request to its end; the speed is
    // measured from attempts that brought some bytes.
    void attemptEnded(int server, qint64 bytes, qint64 elapsedMs);
    // A file placed from the server ends its run of failures.
    void succeeded(int server);
    // True when this failure drops the server for the rest of the run.
    bool failed(int server);

    bool isDropped(int server) const;
    // Bytes per download second as measured now; 0 while not measured.
    double speed(int server) const;
    // Body bytes received from the server, of every attempt.
    QVector<qint64> bytesByServer() const;

private:
    struct Server
    {
        // Decayed sums, so that the last few downloads tell the speed.
        double bytes = 0;
        double seconds = 0;
        qint64 received = 0;
        int downloads = 0;
        int failuresInARow = 0;
        bool dropped = false;
        // When the server was last chosen, in choices made.
        qint64 lastChosen = -1;
        // When it last sent a byte, ended an attempt or was given one with none in flight.
        qint64 lastSign = 0;
        bool stalled = false;
        double speed() const { return seconds > 0 ? bytes / seconds : 0; }
        bool measured() const { return seconds > 0; }
    };

    QVector<int> candidates(const QSet<int> &failedOn) const;
    // `fastest`: the speed of the fastest candidate that is not stalled; `allStalled`: none is live.
    static bool isFast(const Server &server, double fastest, bool allStalled);
    int usableCount() const;
    void markStalled();

    const QStringList addresses;
    const Clock clock;
    mutable std::mutex mutex;
    QVector<Server> servers;
    qint64 choices = 0;
};
