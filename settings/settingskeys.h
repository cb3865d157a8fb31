#pragma once

#include <QString>
#include <QVector>

class QSettings;

// Identity of the per-user settings store and the names of its keys. Every reader and writer
// opens its own QSettings(Organisation, Application) for the length of one operation.
namespace SettingsKeys {

inline constexpr char Organisation[] = "VA Korvel Team && Halvane Team";
inline constexpr char Application[] = "Vireo-Updater";

inline constexpr char Pos[] = "pos";
inline constexpr char Size[] = "size";
inline constexpr char FolderName[] = "FolderName";
inline constexpr char DefaultServer[] = "DefaultServer";
inline constexpr char Server2[] = "Server2";
inline constexpr char Server3[] = "Server3";
inline constexpr char Server4[] = "Server4";
// The public keys that servers 2 to 4 sign their index with, as the publisher's ".pub" line.
inline constexpr char Server2Key[] = "Server2Key";
inline constexpr char Server3Key[] = "Server3Key";
inline constexpr char Server4Key[] = "Server4Key";
inline constexpr char ServerActive[] = "serverActive";
inline constexpr char CurServer[] = "curServer";
inline constexpr char IndexFile[] = "IndexFile";
inline constexpr char IndexForDelFile[] = "IndexForDelFile";
inline constexpr char Lang[] = "lang";
// Downloads of an update run in flight at once, 1 to 16.
inline constexpr char DownloadsAtOnce[] = "DownloadsAtOnce";
// The whole update's download rate in KB/s (1024 bytes); 0 for none.
inline constexpr char DownloadRateLimit[] = "DownloadRateLimit";
// Whether the other servers take over the index when the active one fails, and serve files
// beside it when they serve the same index; on unless the user turned it off.
inline constexpr char UseOtherServers[] = "UseOtherServers";

inline constexpr char IndexFileName[] = "vireo-indexes.idx";
inline constexpr char IndexForDelFileName[] = "vireo-indexes-for-delete.idx";
// The plugin's data files at the server's base address, in the order they are fetched.
inline constexpr const char *PluginDataFileNames[] = {"related.txt", "Doc8643.txt", "mtl.dat"};
inline constexpr char LangDefault[] = "default";
inline constexpr int DownloadsAtOnceDefault = 6;
inline constexpr int DownloadsAtOnceMinimum = 1;
inline constexpr int DownloadsAtOnceMaximum = 16;
inline constexpr int DownloadRateLimitMaximum = 1000000;

// The stored values, read as a run uses them: out-of-range and unreadable values give the
// nearest allowed one (the default when not a number).
int downloadsAtOnce();
qint64 downloadRateLimitBytesPerSecond();

// The built-in package server, http://<host chosen at build time>/package/.
QString builtInServerAddress();

// The key of server `number` (1 to 4): DefaultServer, Server2, Server3, Server4.
const char *serverKey(int number);
// The settings key of the public key of server `number` (2 to 4): Server2Key, ...
const char *publicKeyKey(int number);
// The public key line of the built-in server, chosen at build time; empty when it has none.
QString builtInServerPublicKey();
// The public key line server `number` (1 to 4) signs its index with; empty for an unsigned one.
QString serverPublicKey(const QSettings &settings, int number);
// The server "serverActive" names: anything but 2, 3 or 4 is server 1, values that are no
// numbers included.
int activeServerNumber(const QSettings &settings);
// The stored base address of server `number` (1 to 4), or the built-in address (as the settings
// dialog translates it) for one never stored.
QString serverAddress(const QSettings &settings, int number);
bool useOtherServers(const QSettings &settings);
// The servers an index run from `primary` may use beside it, in the order they are tried: every
// server with an address (server 1 always has one; servers 2 to 4 once an address with a host
// was stored), none twice and none at `primary`. Empty when the user turned the other servers
// off.
QVector<int> otherServerNumbers(const QSettings &settings, const QString &primary);

} // namespace SettingsKeys
