#pragma once

#include <QString>
#include <QStringList>

// Makes host names resolve to 127.0.0.1 for this process and its children only: the process
// moves into a mount namespace of its own and sees a copy of /etc/hosts with the names added.
// Tests need this for proxies, because Qt sends requests for 127.0.0.1 and "localhost" past any
// proxy. Call first thing in main(), before any thread starts; it needs root (CAP_SYS_ADMIN).
namespace PrivateHosts {

// False with a reason when the system does not allow it; the tests that need the names skip.
bool install(const QStringList &names, QString *problem);

} // namespace PrivateHosts
