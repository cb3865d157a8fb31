#pragma once

#include "serverchoice.h"

#include <QString>
#include <QVector>

// The window's settings store, read the way the window reads it, so that a user who set the
// window up can run vireo-sync without options. Nothing is ever written.
namespace StoredSettings {

// The active server's base address: "curServer" as the window last derived it, or, when the
// window has never run, derived from "serverActive" the same way.
QString activeServer();
// The base address of server `number` (1 to 4), with the built-in address for one never stored.
QString server(int number);
// The public key line stored for the server with this base address (see
// SettingsKeys::serverPublicKey), or empty when it is none of the four servers or has no key.
QString publicKeyOf(const QString &server);
// The window's other servers for a run from `primary`, in the order they are tried, each with
// its stored key (see SettingsKeys::otherServerNumbers); empty when the window does not use them.
QVector<ServerChoice::Server> otherServers(const QString &primary);
// "FolderName", or empty when no folder was ever chosen.
QString targetFolder();
// The server's file names of the index and the delete index.
QString indexFileName();
QString deleteIndexFileName();

} // namespace StoredSettings
