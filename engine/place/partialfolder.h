#pragma once

#include <QByteArray>
#include <QString>

struct TransferItem;

// The hidden folder at the root of the target that holds every download while it arrives,
// ".vireo-partial". Files are received there under names of their own and renamed to their
// package path only when whole and verified, so nothing partial is ever seen at a package path,
// whatever the platform and however the program ends. Being inside the target, it is on the same
// file system, and the rename is one step.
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

private:
    QString folder;
};
