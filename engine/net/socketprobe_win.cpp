/*
 * Asks Winsock about the live socket: a one-byte peek for waiting data, its two addresses for the
 * ports. Neither takes data from the stream.
 */
#include "socketprobe.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace {

int portOf(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
    // Outside the port range 0 to 65535, so another address family matches no real port.
    return -1;
}

} // namespace

bool SocketProbe::hasUnreadBytes(curl_socket_t socket)
{
    // libcurl's sockets do not block, so the peek returns at once.
    char byte = 0;
    // MSG_PEEK leaves the byte queued; 0 (peer closed) and SOCKET_ERROR (nothing waiting) both
    // give false.
    return ::recv(socket, &byte, 1, MSG_PEEK) > 0;
}

bool SocketProbe::joins(curl_socket_t socket, int localPort, int peerPort)
{
    sockaddr_storage local{};
    sockaddr_storage peer{};
    int localSize = sizeof local;
    int peerSize = sizeof peer;
    return ::getsockname(socket, reinterpret_cast<sockaddr *>(&local), &localSize) == 0
        && ::getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &peerSize) == 0
        && portOf(local) == localPort && portOf(peer) == peerPort;
}
