#pragma once

#include <QString>
#include <QtGlobal>

// Keeps two update runs off one target folder. The window and vireo-sync of one user already
// exclude each other, but a run under sudo, root's timer or a second user sharing the simulator
// would otherwise write the same partial names at the same time, and one would rename or clear
// what the other is still writing. The lock is the file "lock" in the target's partial folder,
// under the system's own file lock: the system gives it back when its holder ends, however it
// ends, so a lock is never left behind by a run that died.
//
// The folder's content is not trusted: the lock file is opened without following links. A holder
// removes the lock file only while it still holds it, and the partial folder only when empty.
class TargetLock
{
public:
    enum class State { Held, HeldByAnother, Unavailable };

    static constexpr char FileName[] = "lock";

    explicit TargetLock(const QString &targetFolder);
    // Gives the lock back.
    ~TargetLock();

    TargetLock(const TargetLock &) = delete;
    TargetLock &operator=(const TargetLock &) = delete;

    // Takes the lock without waiting.
    State tryLock();
    bool isHeld() const { return lockHandle != NoHandle; }
    // After Unavailable: why, as a sentence.
    QString problem() const { return reason; }
    QString folder() const { return target; }

private:
    // The platform's part, in targetlock_unix.cpp and targetlock_win.cpp.
    enum class Attempt { Held, Busy, Replaced, Failed };
    // Opens or makes the lock file in the partial folder and locks it; Replaced when the file
    // was removed or swapped by its last holder meanwhile, so that the lock held is not the
    // one the path names.
    Attempt attemptLock();
    // Removes the lock file, gives the lock back, then removes the partial folder if empty.
    void release();

    // A file descriptor, or a Windows HANDLE; -1 is neither.
    static constexpr qintptr NoHandle = -1;

    QString target;
    QString reason;
    qintptr lockHandle = NoHandle;
    // The partial folder's, where the platform's part needs one.
    qintptr folderHandle = NoHandle;
};
