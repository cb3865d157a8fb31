#pragma once

#include <QNetworkProxyFactory>

// The system's proxy configuration (on Linux the http_proxy and https_proxy variables, or the
// desktop's settings where Qt reads them; the platform's settings elsewhere), with the
// `no_proxy` variable read alike by every Qt version (see ProxyBypass).
class ProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override;
};
