/*
 * Starts a program, waits for its end while events are still handled, and gathers its exit code
 * and both output channels, which outLines() splits into non-empty lines.
 */
#include "syncrun.h"

#include <QProcess>
#include <QtTest>

QStringList SyncRun::outLines() const
{
    return QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
}

SyncRun SyncRun::of(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    SyncRun run;
    if (!process.waitForStarted())
        return run;
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 120000)) {
        process.kill();
        // Waiting for the killed process to end lets its last output arrive before it is read
        // below.
        process.waitForFinished();
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}
