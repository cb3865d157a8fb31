#pragma once

#include "netrequest.h"

#include <QObject>

#include <memory>

class NetReply;

// The one way this program talks HTTP: a libcurl multi handle driven by the event loop of the
// thread it lives on (socket notifiers and a timer; no thread of its own), so its replies are
// read where their reader lives, without a hand-over per piece.
//
// What it does for every request alike:
// - redirects: followed up to 10 times, http to https included; https to http and any other
//   scheme are refused (Error::InsecureRedirect, "Insecure redirect").
// - the transfer timeout (RequestPolicy::transferTimeout()): a reply that receives nothing for
//   that long, connecting included, ends with Error::TimedOut.
// - proxies: the system's configuration as ProxyFactory reads it, `no_proxy` included; a proxy
//   that answers 407 is given the credentials of ProxyAuthenticator once, then the reply fails
//   with Error::Proxy and status 407.
// - TLS: the peer and its host name are verified against the system's authorities, or those of
//   RequestPolicy::setCaCertificates().
// - encodings: gzip, br and zstd (what libcurl was built with) are asked for on every request but
//   a resume; bodies reach the reader decoded.
// - HTTP/2 where the server offers it over TLS, many requests sharing one connection.
// - connections: at most `connectionsPerServer` open to one server at once; further requests
//   wait for one, and connections are kept for the next request.
//
// One transport per thread; it and its replies are used on that thread only.
class NetTransport : public QObject
{
    Q_OBJECT

public:
    explicit NetTransport(int connectionsPerServer = 6, QObject *parent = nullptr);
    // Ends what is still running without any further signal.
    ~NetTransport() override;

    // Sends the request; the reply is a child of the transport, and its reader deletes it
    // (deleteLater) once finished.
    NetReply *get(const NetRequest &request);

    // How many connections this transport has opened so far.
    int connectionsOpened() const;

private:
    friend class NetReply;
    struct Multi;
    std::unique_ptr<Multi> multi;
};
