#include "pathguard.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

// Made absolute against the working folder and cleaned, without asking the file system, so that
// a relative and an absolute spelling of the same place compare equal.
QString resolved(const QString &path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

QString withTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The part of `path` below `folder`, cleaned; empty unless `path` lies strictly inside.
QString relativeRemainder(const QString &folder, const QString &path)
{
    if (folder.isEmpty() || path.isEmpty())
        return QString();
    const QString prefix = withTrailingSlash(resolved(folder));
    const QString cleanPath = resolved(path);
    if (cleanPath.length() <= prefix.length() || !cleanPath.startsWith(prefix))
        return QString();
    return cleanPath.mid(prefix.length());
}

PathGuard::FolderKind kindOf(const QString &path)
{
    const QFileInfo info(path);
    // A dangling link does not "exist", so the link test has to come first.
    if (PathGuard::isLink(info))
        return PathGuard::FolderKind::Link;
    return info.exists() ? PathGuard::FolderKind::Plain : PathGuard::FolderKind::Missing;
}

// Whether a folder between `folder` and the last component of `remainder` is a link.
bool throughLinkBelow(const QString &folder, const QString &remainder, PathGuard::FolderKinds *seen)
{
    if (remainder.isEmpty())
        return false;
    QStringList components = remainder.split(QLatin1Char('/'));
    components.removeLast();
    // Walked from `folder` as given, so that each step names the same place as the path that
    // containedPath hands out, even when the folder's own spelling goes through a link.
    QString current = folder;
    for (const QString &component : qAsConst(components)) {
        current = withTrailingSlash(current) + component;
        PathGuard::FolderKind kind;
        if (seen && seen->contains(current)) {
            kind = seen->value(current);
        } else {
            kind = kindOf(current);
            if (seen)
                seen->insert(current, kind);
        }
        if (kind != PathGuard::FolderKind::Plain)
            return kind == PathGuard::FolderKind::Link;
    }
    return false;
}

} // namespace

namespace PathGuard {

bool isStrictlyInside(const QString &folder, const QString &path)
{
    return !relativeRemainder(folder, path).isEmpty();
}

bool passesThroughSymlink(const QString &folder, const QString &path)
{
    return throughLinkBelow(folder, relativeRemainder(folder, path), nullptr);
}

QString containedPath(const QString &folder, const QString &relative)
{
    return containedPath(folder, relative, nullptr);
}

QString containedPath(const QString &folder, const QString &relative, FolderKinds *seen)
{
    return containment(folder, relative, seen).path;
}

Containment containment(const QString &folder, const QString &relative, FolderKinds *seen)
{
    Containment result;
    const QString remainder = relativeRemainder(folder, withTrailingSlash(folder) + relative);
    if (remainder.isEmpty() || throughLinkBelow(folder, remainder, seen))
        return result;
    // The cleaned remainder is handed out, not `relative` as given: the system resolves ".."
    // after following links, so "link/../x" could land outside although it reads as inside.
    result.path = withTrailingSlash(folder) + remainder;
    result.remainder = remainder;
    return result;
}

} // namespace PathGuard

bool PathGuard::isLink(const QFileInfo &info)
{
    return info.isSymLink() || info.isJunction();
}
