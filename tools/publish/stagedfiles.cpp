#include "stagedfiles.h"

#include "temporaryplacing.h"

#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// What a web server needs to read it, unless the file it replaces was already set up otherwise.
const QFileDevice::Permissions PublishedPermissions = QFileDevice::ReadOwner
                                                      | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadGroup
                                                      | QFileDevice::ReadOther;

QFileDevice::Permissions permissionsFor(const QString &targetPath)
{
    const QFileInfo target(targetPath);
    return target.exists() ? target.permissions() : PublishedPermissions;
}

} // namespace

StagedFiles::StagedFiles() = default;
StagedFiles::~StagedFiles() = default;

bool StagedFiles::stage(const QString &targetPath, const QByteArray &content)
{
    if (!checkReplaceable(targetPath))
        return false;
    const QFileInfo target(targetPath);
    auto file = std::make_unique<QTemporaryFile>(target.path() + QStringLiteral("/.")
                                                 + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!file->open())
        return fail(targetPath, file->errorString());
    if (file->write(content) != content.size() || !file->flush()
        || !file->setPermissions(permissionsFor(targetPath)))
        return fail(targetPath, file->errorString());
    file->close();
    staged.push_back({targetPath, std::move(file)});
    return true;
}

bool StagedFiles::commit()
{
    for (Staged &entry : staged) {
        // QFile::rename will not replace an existing file; the system's rename does so in one
        // step, so a reader sees either the old file or the new one.
        const QString failure = TemporaryPlacing::renameOver(std::move(entry.file), entry.targetPath);
        if (!failure.isEmpty())
            return fail(entry.targetPath, failure);
    }
    staged.clear();
    return true;
}

bool StagedFiles::checkReplaceable(const QString &targetPath)
{
    const QFileInfo target(targetPath);
    if (target.exists() && (!target.isFile() || target.isSymLink()))
        return fail(targetPath, QStringLiteral("is in the way: it is not a regular file"));
    return true;
}

bool StagedFiles::fail(const QString &targetPath, const QString &problem)
{
    error = QStringLiteral("%1: cannot be written: %2").arg(targetPath, problem);
    return false;
}
