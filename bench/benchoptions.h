#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// What one benchmark process is asked to do.
struct BenchOptions
{
    QString serverBase;   // base address of the package server, ending in "/"
    QString targetFolder; // the installed collection to check or to update
    bool update = false;  // after the index run, select every package and update it
    int indexRuns = 1;    // index runs one after another; from the second on the stat cache is warm
    // After the index run, select every package, press "Update" and time until its first
    // download starts: the choice of what to download, over every row and every record.
    bool selection = false;
    // Instead of the window: one check of `targetFolder` against the index file `indexFile` on
    // this many threads, every file read (for the choice of the default thread count).
    int checkThreads = 0;
    QString indexFile;
    std::chrono::milliseconds timeout{std::chrono::minutes(10)}; // for each run

    // Reads the command line; prints the usage and gives nothing when it is incomplete.
    static std::optional<BenchOptions> parse(const QStringList &arguments);
};
