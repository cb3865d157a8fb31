/*
 * Listens on port 0 so that the system picks a port; the probe releases it on return.
 */
#include "localport.h"

#include <QHostAddress>
#include <QTcpServer>

quint16 LocalPort::unused()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}
