/*
 * Tests the code against errno's value for a refused connection.
 */
#include "socketerror.h"

#include <cerrno>

bool SocketError::isRefusal(long osError)
{
    return osError == ECONNREFUSED;
}
