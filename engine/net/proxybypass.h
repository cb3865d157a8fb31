#pragma once

#include <QString>

// Whether a host is exempt from the proxy by a `no_proxy` list, read the way curl and most
// Unix tools read it: comma- or blank-separated host names, each one covering its subdomains
// too ("example.net", ".example.net" and "*.example.net" alike), "*" covering every host.
// Qt 6's own reading on Linux covers only the exact name for "example.net"; this one is used
// so that both Qt versions, and the tools of the user's shell, agree.
namespace ProxyBypass {

bool matches(const QString &host, const QString &noProxy);

} // namespace ProxyBypass
