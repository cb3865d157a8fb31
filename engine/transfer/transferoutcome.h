#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// How one file of an update run ended. Only the final attempt is reported: retries are inside.
struct TransferOutcome
{
    // Placed: its package switched with it. Kept: it arrived whole and checked, but another file
    // of its package failed; it stays staged for the next run, and its package as it was.
    enum class Result { Placed, Failed, Cancelled, Kept };

    int index = -1; // position in the list handed to TransferRun::start()
    Result result = Result::Failed;
    // Lines to report for a failed file, in order ("Error : 404 - Not Found." and the like).
    QStringList lines;
    // The last reason in a few words, for the list of failed files at the end of a run.
    QString reason;
    // Lower-case hexadecimal MD5 over the bytes that were placed.
    QString md5;
    // Files removed by its package's switch (named by the delete index), told with its first file.
    int removedFiles = 0;
    int attempts = 0;
    // The base address of the server the last attempt went to; empty for a file refused before
    // its start, or when the run was given no addresses.
    QString server;
};

Q_DECLARE_METATYPE(TransferOutcome)
