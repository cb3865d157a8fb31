#pragma once

#include <curl/curl.h>

// Looks at a connected socket of libcurl's without disturbing it.
namespace SocketProbe {

// Whether bytes wait to be read; a closed peer counts as none.
bool hasUnreadBytes(curl_socket_t socket);

// Whether the socket connects this local port to that port of the peer.
bool joins(curl_socket_t socket, int localPort, int peerPort);

} // namespace SocketProbe
