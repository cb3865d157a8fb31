#include "temporaryplacing.h"

#include "filemove.h"

#include <QFile>
#include <QTemporaryFile>

QString TemporaryPlacing::renameOver(std::unique_ptr<QTemporaryFile> file, const QString &target)
{
    // A closed QTemporaryFile keeps its handle for a reopen until it is destroyed, and Windows
    // renames no file that is open without delete sharing; QFile::rename would close it, but
    // never replaces a file.
    const QString staging = file->fileName();
    file->setAutoRemove(false);
    file.reset();
    QString failure;
    if (FileMove::renameOver(staging, target, &failure))
        return {};
    QFile::remove(staging);
    return failure;
}
