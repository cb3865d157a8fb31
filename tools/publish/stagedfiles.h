#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QTemporaryFile;

// Replaces several files together or not at all: each new content is first written in full to a
// temporary file beside its target, and only when all of them are written are they renamed over
// their targets. Whatever is not committed is removed again. Everything that would stop a rename
// (something other than a file in the way, a folder that cannot be written) already fails the
// staging, so the renames themselves only fail when the folder is changed meanwhile.
class StagedFiles
{
public:
    StagedFiles();
    ~StagedFiles();
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    // False when the content cannot be written, or the target is something other than a regular
    // file that a rename would replace; errorString() then names the target.
    bool stage(const QString &targetPath, const QByteArray &content);
    // Renames every staged file over its target.
    bool commit();
    QString errorString() const { return error; }

private:
    struct Staged
    {
        QString targetPath;
        std::unique_ptr<QTemporaryFile> file;
    };

    bool checkReplaceable(const QString &targetPath);
    bool fail(const QString &targetPath, const QString &problem);

    std::vector<Staged> staged;
    QString error;
};
