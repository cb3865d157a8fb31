/*
 * Tests the code against Winsock's own value for a refused connection.
 */
#include "socketerror.h"

#include <winsock2.h>

bool SocketError::isRefusal(long osError)
{
    return osError == WSAECONNREFUSED;
}
