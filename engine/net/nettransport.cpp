/*
 * Hands requests to the Multi it owns, after setting up libcurl once per process, which has to
 * happen before the first multi handle is made.
 */
#include "nettransport.h"

#include "nettransportmulti.h"

#include <curl/curl.h>

#include <mutex>

NetTransport::NetTransport(int connectionsPerServer, QObject *parent) : QObject(parent)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi = std::make_unique<Multi>(*this, connectionsPerServer);
}

NetTransport::~NetTransport() = default;

NetReply *NetTransport::get(const NetRequest &request)
{
    return multi->get(request);
}

int NetTransport::connectionsOpened() const
{
    return multi->connectionsOpened;
}
