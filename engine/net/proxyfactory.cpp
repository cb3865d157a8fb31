#include "proxyfactory.h"

#include "proxybypass.h"

QList<QNetworkProxy> ProxyFactory::queryProxy(const QNetworkProxyQuery &query)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Unix tools know the variable in both spellings; the lower-case one wins, as with curl.
    QString noProxy = qEnvironmentVariable("no_proxy");
    if (noProxy.isEmpty())
        noProxy = qEnvironmentVariable("NO_PROXY");
    if (ProxyBypass::matches(query.peerHostName(), noProxy))
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
#endif
    return systemProxyForQuery(query);
}
