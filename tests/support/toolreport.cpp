/*
 * Puts a process's program name, the way it ended and its unread standard error into one text for
 * a failing check.
 */
#include "toolreport.h"

#include <QProcess>

namespace {

QString endOf(const QProcess &process)
{
    // Asked first, because a process that did not start is also not running and would otherwise
    // pass for one that ended with an exit code.
    if (process.error() == QProcess::FailedToStart)
        return QStringLiteral("did not start: %1").arg(process.errorString());
    if (process.state() != QProcess::NotRunning)
        return QStringLiteral("still running");
    if (process.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("crashed: %1").arg(process.errorString());
    return QStringLiteral("exit code %1").arg(process.exitCode());
}

} // namespace

namespace ToolReport {

QString of(QProcess &process)
{
    const QProcess::ProcessChannel channel = process.readChannel();
    // bytesAvailable() and peek() work on the current read channel, hence the switch and the
    // return to the caller's channel.
    process.setReadChannel(QProcess::StandardError);
    const QByteArray errors = process.peek(process.bytesAvailable());
    process.setReadChannel(channel);
    return QStringLiteral("%1 %2\n--- standard error\n%3")
        .arg(process.program(), endOf(process), QString::fromLocal8Bit(errors));
}

} // namespace ToolReport
