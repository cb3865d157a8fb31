#pragma once

#include <QStringList>

// One package row of a check: the fields of its package line (terminator attached, as the row
// shows them), its package code, and where its file records lie in the check's entries.
struct CheckedPackage
{
    QStringList fields;
    int code = -999;
    int firstEntry = 0;
    int entryCount = 0;
};
