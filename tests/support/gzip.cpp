/*
 * Runs the data through a gzip child process and returns what it writes.
 */
#include "gzip.h"

#include "childprocess.h"

namespace Gzip {

QByteArray compressed(const QByteArray &data)
{
    ChildProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-n"), QStringLiteral("-c")});
    if (!gzip.waitForStarted())
        return QByteArray();
    gzip.write(data);
    // Gives gzip its end of input; without it waitForFinished() would wait for a program that is
    // still reading.
    gzip.closeWriteChannel();
    if (!gzip.waitForFinished() || gzip.exitStatus() != QProcess::NormalExit || gzip.exitCode() != 0)
        return QByteArray();
    return gzip.readAllStandardOutput();
}

} // namespace Gzip
