#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class NetReply;

// The servers an index run may take its index from, in the order they are tried: the active
// one, then the others as the user listed them. Each is held to a signing key:
//
// - a server with a key of its own is held to that key and to what was seen of its signatures;
// - a server without one, standing in for an active server that has a key, is held to the
//   active server's key and to what was seen of the active server's signatures. Mirrors serve
//   the publisher's files unchanged, its signature among them, so the rule costs a true mirror
//   nothing; without it, anyone able to keep the active server from answering could have an
//   unsigned index, or an older signed one, taken from a server of their own.
// - with no key on either, the index is taken unsigned, as from the active server.
//
// The servers that serve files beside the one the index came from need no key: only a server
// whose index files are byte for byte those in use may serve files, and the update holds every
// file to the sizes and checksums of that index (and of its signature, for a signed one).
class ServerChoice
{
public:
    struct Server
    {
        QString address;   // the base address, ending in "/"
        QString publicKey; // the line of the server's .pub file; empty for none given
    };

    ServerChoice() = default;
    // A server listed twice, or at the active server's address, is tried once.
    ServerChoice(const Server &active, const QVector<Server> &others);

    const Server &current() const { return servers.at(position); }
    // The key the current server's index is held to (see above); empty for an unsigned one.
    QString currentKey() const;
    // The base address under which what was seen of that key's signatures is kept.
    QString keyServer() const;
    bool hasNext() const { return position + 1 < servers.size(); }
    void moveOn() { ++position; }

    // The base addresses of the servers after the active one, in order.
    QStringList otherAddresses() const;
    // The base addresses of the servers not tried yet, in order: those that may still serve
    // the index the current server gave.
    QStringList untriedAddresses() const;

    // "Server <a> did not answer (<reason>); using <b>."
    static QString replacedLine(const QString &failed, const QString &reason, const QString &next);
    // "Server <b> has another index; not used."
    static QString anotherIndexLine(const QString &server);
    // For a server whose index files could not be had for the comparison.
    static QString unansweredLine(const QString &server, const QString &reason);
    // Why a download failed, in a few words: the error status, or what the transport tells.
    static QString failureReason(const NetReply *reply);
    static QString unusableIndexReason();
    static QString badSignatureReason();

private:
    QVector<Server> servers;
    int position = 0;
};
