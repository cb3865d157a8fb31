#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

struct TransferItem;

// The hidden folder at the root of the target that holds every download while it arrives,
// ".vireo-partial". Files are received there under names of their own and renamed to their
// package path only when whole and verified, so nothing partial is ever seen at a package path,
// whatever the platform and however the program ends. Being inside the target, it is on the same
// file system, and the rename is one step.
//
// A file that arrived whole and checked waits there, staged, until its whole package switches
// (see PackageSwitch), and is kept for the next run when its package did not.
//
// A download that can be resumed keeps its bytes under a name derived from its path, listed size
// and checksum, with the validator of the server's first answer beside it, so that a later run
// fetching the same file continues where this one stopped.
//
// The names follow from the index, so anyone who may write into the target can foresee them: no
// file there is ever opened through a link or taken up again unless it is the user's own (see
// OwnFile).
class PartialFolder
{
public:
    static constexpr char Name[] = ".vireo-partial";

    explicit PartialFolder(const QString &targetFolder);

    QString path() const { return folder; }
    bool ensure() const;

    // The file name stem for an item; `instance` tells apart two items of one run that would
    // share it.
    static QString stemOf(const TransferItem &item, int instance = 0);
    QString partialPath(const QString &stem) const;
    QString validatorPath(const QString &stem) const;

    // The ETag or Last-Modified of the answer the partial bytes came from; empty when unknown.
    QByteArray readValidator(const QString &stem) const;
    bool writeValidator(const QString &stem, const QByteArray &validator) const;
    void forget(const QString &stem) const;

    // A fresh name for a scratch copy (a backup on its way).
    QString scratchPath() const;

    // True when a path relative to the target lies in the folder (or is it), under any spelling
    // of its name.
    static bool contains(const QString &relativePath);

    // Removes every partial file of the target and the folder itself; a held TargetLock's file
    // stays, and with it the folder, until the lock is given back.
    static void clear(const QString &targetFolder);
    // The same, but for the files of the stems in `keep` (see stemOf): what a later run can
    // still use. Journals are never kept: a run finishes or drops them as it starts.
    static void prune(const QString &targetFolder, const QSet<QString> &keep);

private:
    QString folder;
};
