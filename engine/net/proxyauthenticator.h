#pragma once

#include "requestpolicy.h"

class QNetworkProxy;

// Answers the credential requests of proxies for every transport of the program, whatever thread
// it lives on. The provider (a dialog, in the window program) always runs on the application's
// thread; what it gives is kept in memory for the session, so that transports made later, such as
// those of the next run, do not ask again.
class ProxyAuthenticator
{
public:
    static void setProvider(RequestPolicy::ProxyCredentialsProvider provider);

    // The credentials to try with the proxy `name` ("host:port") after it answered 407: what the
    // session knows, unless those are the ones it has just refused (`refused`), else what the
    // provider gives (waiting for it on the application's thread). None when the user declined.
    static std::optional<RequestPolicy::ProxyLogin> credentialsFor(
        const QString &name, const std::optional<RequestPolicy::ProxyLogin> &refused);

    // "host:port", as the provider and the failure lines name a proxy.
    static QString nameOf(const QNetworkProxy &proxy);

private:
    static std::optional<RequestPolicy::ProxyLogin> ask(const QString &proxy);
};
