#pragma once

#include <QString>
#include <QStringList>

// One data line of an index file with the result of examining the installed file.
struct PackageEntry
{
    int id = 0;
    QStringList fields;
    int state = -999;
    // Marks the plugin's own data files of an update run, so that a package that happens
    // to have the number 100 stays an ordinary package.
    bool pluginDataFile = false;
    // Why the check left the file alone, neither reading it nor to be fetched; empty when it was
    // examined.
    QString refusal;
};
