#include "targetlock.h"

#include "partialfolder.h"

#include <QDir>

namespace {

// A holder that ends between our opening and our locking removes the file we opened; the next
// try finds the current one. Only a run of holders that each end at that very moment needs more.
constexpr int Attempts = 8;

} // namespace

TargetLock::TargetLock(const QString &targetFolder) : target(QDir::cleanPath(targetFolder))
{
}

TargetLock::~TargetLock()
{
    if (isHeld())
        release();
}

TargetLock::State TargetLock::tryLock()
{
    if (isHeld())
        return State::Held;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (!PartialFolder(target).ensure()) {
            reason = QStringLiteral("Cannot make the folder %1.").arg(PartialFolder(target).path());
            return State::Unavailable;
        }
        switch (attemptLock()) {
        case Attempt::Held:
            return State::Held;
        case Attempt::Busy:
            return State::HeldByAnother;
        case Attempt::Failed:
            return State::Unavailable;
        case Attempt::Replaced:
            break;
        }
    }
    reason = QStringLiteral("The lock file %1/%2 keeps changing.")
                 .arg(PartialFolder(target).path(), QLatin1String(FileName));
    return State::Unavailable;
}
