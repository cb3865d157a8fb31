#pragma once

#include <QString>
#include <QStringList>

// What one run of vireo-sync was asked to do, as read from its command line. Empty texts, a zero
// server number and the other "as stored" values stand for what the window has stored.
struct SyncOptions
{
    enum class Command { Check, Update, Remove };

    Command command = Command::Check;
    QString target;
    QString server;
    QStringList mirrors; // the other servers, in the order given; empty: as stored (without --server)
    int serverNumber = 0;
    QString publicKey; // the line of the server's .pub file; empty: as stored for the server
    bool verify = false;
    int jobs = 0;           // 0: as stored for the window
    int limitRateKBps = -1; // -1: as stored for the window; 0: no limit
    QStringList packages;
    bool all = false;
    bool yes = false; // remove: no question first
    bool quiet = false;
    bool json = false;
};
