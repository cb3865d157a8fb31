#pragma once

#include "requestpolicy.h"

class QAuthenticator;
class QNetworkProxy;

// Answers the credential requests of proxies for every network access manager of the program,
// whatever thread it lives on. The provider (a dialog, in the window program) always runs on the
// application's thread; what it gives is kept in memory for the session, so that managers made
// later, such as those of the next run, do not ask again.
class ProxyAuthenticator
{
public:
    static void setProvider(RequestPolicy::ProxyCredentialsProvider provider);

    // For QNetworkAccessManager::proxyAuthenticationRequired, connected directly: the
    // authenticator must be filled in before the signal returns.
    static void authenticate(const QNetworkProxy &proxy, QAuthenticator *authenticator);

    // "host:port", as the provider and the failure lines name a proxy.
    static QString nameOf(const QNetworkProxy &proxy);

private:
    static std::optional<RequestPolicy::ProxyLogin> ask(const QString &proxy);
};
