#pragma once

// What a system error that libcurl reports for a socket (CURLINFO_OS_ERRNO) means, where the
// systems number their errors differently: errno on Linux, Winsock's own codes on Windows. The
// platform's part lives in the twin files.
namespace SocketError {

// Whether the peer refused the connection: nothing listens at that port.
bool isRefusal(long osError);

} // namespace SocketError
