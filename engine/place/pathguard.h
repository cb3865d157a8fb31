#pragma once

#include <QHash>
#include <QString>

class QFileInfo;

// Whether paths taken from a server stay inside a folder of ours.
namespace PathGuard {

// Whether the name itself leads elsewhere: a symbolic link, or a junction, which Windows makes
// without any right and QFileInfo does not count as a link. Nothing is ever written, listed or
// removed through either.
bool isLink(const QFileInfo &info);

// True when `path`, once "." and ".." are resolved lexically, lies strictly below `folder`
// (the folder itself does not count). An empty folder contains nothing.
bool isStrictlyInside(const QString &folder, const QString &path);

// True when some existing component of `path` strictly between `folder` and the last component
// is a symbolic link, so writing through it could land outside `folder`. `path` must lie inside.
bool passesThroughSymlink(const QString &folder, const QString &path);

// `folder` + "/" + `relative` when that stays strictly inside `folder` and passes through no
// symbolic link below it; otherwise an empty string.
QString containedPath(const QString &folder, const QString &relative);

// What the folders on the way turned out to be, by path, for many paths below one folder that
// are looked at in one go: each folder is then asked about once.
enum class FolderKind { Plain, Link, Missing };
using FolderKinds = QHash<QString, FolderKind>;
QString containedPath(const QString &folder, const QString &relative, FolderKinds *seen);
// The path containedPath hands out, and its part below `folder` ("a/./b" gives "a/b"); both empty
// when it hands out none.
struct Containment
{
    QString path;
    QString remainder;
};
Containment containment(const QString &folder, const QString &relative, FolderKinds *seen);

} // namespace PathGuard
