#pragma once

#include <QLockFile>
#include <QString>

// Keeps two programs from working on the same local index copies at once: one could read the
// other's half-written copy. Every program that reads or writes the copies (the window, the
// command line) holds this lock for as long as it runs. A lock left behind by a program that
// died is taken over.
class InstanceLock
{
public:
    // The lock of the local index copies in `folder`, made if missing.
    explicit InstanceLock(const QString &folder = localIndexFolder());

    // True when this object now holds the lock; it is given back when the object is destroyed.
    bool tryLock();
    // After a failed tryLock(): whether a running program holds the lock, rather than the lock
    // file being impossible to make (a folder that cannot be written, for example).
    bool isHeldByAnother() const;
    QString lockFilePath() const;

    // The folder of the local index copies: ".config/Vireo-Updater" below the home folder.
    static QString localIndexFolder();

private:
    QString folder;
    QLockFile lockFile;
};
