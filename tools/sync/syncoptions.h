#pragma once

#include <QString>
#include <QStringList>

// What one run of vireo-sync was asked to do, as read from its command line. Empty texts and a
// zero server number stand for "as the window has it stored".
struct SyncOptions
{
    enum class Command { Check, Update };

    Command command = Command::Check;
    QString target;
    QString server;
    int serverNumber = 0;
    bool verify = false;
    int jobs = 0; // 0: the transfer engine's own default
    int limitRateKBps = 0; // 0: no limit
    QStringList packages;
    bool all = false;
    bool quiet = false;
    bool json = false;
};
