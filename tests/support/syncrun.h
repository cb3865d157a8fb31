#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One run of a command-line program to its end: how it ended and what it printed.
struct SyncRun
{
    // -1 when the program crashed, was killed or never started.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    QStringList outLines() const;

    // Runs `program` with the test's own event loop turning meanwhile, so that a test server in
    // this process can answer it. A run that hangs is killed, and what it printed until then is
    // kept for the report.
    static SyncRun of(const QString &program, const QStringList &arguments,
                      const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
};
