#include "packageremoval.h"

#include "cleanupplan.h"
#include "pathguard.h"
#include "placingrules.h"
#include "settingskeys.h"
#include "targetlock.h"
#include "updateflow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("PackageRemoval", text);
}

QString notRemovedLine(const QString &path, const QString &reason)
{
    return translated(QT_TRANSLATE_NOOP("PackageRemoval", "Not removed: %1: %2")).arg(path, reason);
}

// The plugin's own files are refreshed by every update and belong to no package; whatever a
// package line says, they never go with one.
bool isPluginDataFile(const QString &relative, NameCase nameCase)
{
    const QString name = comparedForm(relative.mid(relative.lastIndexOf(QLatin1Char('/')) + 1), nameCase);
    const auto sameName = [&](const char *dataFile) {
        return comparedForm(QString::fromLatin1(dataFile), nameCase) == name;
    };
    return std::any_of(std::begin(SettingsKeys::PluginDataFileNames), std::end(SettingsKeys::PluginDataFileNames),
                       sameName);
}

// Something is at the name, a link or a folder included.
bool occupied(const QFileInfo &info)
{
    return info.exists() || info.isSymLink();
}

// A regular file at the name itself; a link to one does not count.
bool isRegularFile(const QFileInfo &info)
{
    return !info.isSymLink() && info.isFile();
}

// The folders above `relative` up to its first component, deepest first.
QStringList foldersAbove(const QString &relative)
{
    QStringList folders;
    for (int slash = relative.lastIndexOf(QLatin1Char('/')); slash > 0;
         slash = relative.lastIndexOf(QLatin1Char('/'), slash - 1))
        folders.append(relative.left(slash));
    return folders;
}

} // namespace

PackageRemoval::PackageRemoval(const QString &targetFolder, const QVector<PackageEntry> &entries,
                               int package, NameCase nameCase)
    : target(targetFolder), nameCase(nameCase)
{
    QSet<QString> keptKeys;
    for (const PackageEntry &entry : entries)
        if (entry.id != package)
            keptKeys.insert(comparedForm(CleanupPlan::normalised(entry.fields.value(1)), nameCase));
    for (const PackageEntry &entry : entries)
        if (entry.id == package && !entry.pluginDataFile)
            consider(entry, keptKeys);
}

void PackageRemoval::consider(const PackageEntry &entry, const QSet<QString> &keptKeys)
{
    const QString listed = entry.fields.value(1);
    if (!entry.refusal.isEmpty()) {
        keptLines.append(notRemovedLine(listed, entry.refusal));
        return;
    }
    PathGuard::FolderKinds seen;
    const PlacingRules::FilePlace place = PlacingRules::placeOf(target, listed, &seen);
    if (!place.refusal.isEmpty()) {
        keptLines.append(notRemovedLine(listed, place.refusal));
        return;
    }
    const QString key = comparedForm(place.relative, nameCase);
    // Another package still needs the file; a second line of this package names it once more.
    if (keptKeys.contains(key) || candidateKeys.contains(key))
        return;
    const QFileInfo info(place.path);
    if (!occupied(info))
        return;
    if (isPluginDataFile(place.relative, nameCase)) {
        keptLines.append(notRemovedLine(listed, translated(QT_TRANSLATE_NOOP("PackageRemoval", "The plugin's data files stay."))));
        return;
    }
    if (!isRegularFile(info)) {
        keptLines.append(notRemovedLine(listed, translated(QT_TRANSLATE_NOOP("PackageRemoval", "It is not a regular file."))));
        return;
    }
    candidates.append({place.relative, place.path, info.size()});
    candidateKeys.insert(key);
}

qint64 PackageRemoval::bytesToFree() const
{
    qint64 bytes = 0;
    for (const Candidate &candidate : candidates)
        bytes += candidate.size;
    return bytes;
}

PackageRemoval::Outcome PackageRemoval::run() const
{
    Outcome outcome;
    const std::shared_ptr<TargetLock> lock = UpdateFlow::lockTarget(target, &outcome.refusal);
    if (!lock)
        return outcome;
    outcome.lines = keptLines;
    QStringList removed;
    for (const Candidate &candidate : candidates)
        if (removeFile(candidate, &outcome))
            removed.append(candidate.relative);
    removeEmptiedFolders(removed, &outcome);
    return outcome;
}

bool PackageRemoval::removeFile(const Candidate &candidate, Outcome *outcome) const
{
    // Looked at again: a folder on the way may have been swapped for a link meanwhile.
    if (PathGuard::containedPath(target, candidate.relative) != candidate.path) {
        outcome->lines.append(notRemovedLine(candidate.relative, translated(QT_TRANSLATE_NOOP("PackageRemoval", "The path passes through a link."))));
        return false;
    }
    const QFileInfo info(candidate.path);
    if (!occupied(info))
        return false;
    if (!isRegularFile(info)) {
        outcome->lines.append(notRemovedLine(candidate.relative, translated(QT_TRANSLATE_NOOP("PackageRemoval", "It is not a regular file."))));
        return false;
    }
    const qint64 size = info.size();
    QFile file(candidate.path);
    if (!file.remove()) {
        outcome->lines.append(notRemovedLine(candidate.relative, file.errorString()));
        return false;
    }
    ++outcome->removedFiles;
    outcome->freedBytes += size;
    return true;
}

void PackageRemoval::removeEmptiedFolders(const QStringList &removedRelatives, Outcome *outcome) const
{
    QStringList folders;
    for (const QString &relative : removedRelatives)
        folders += foldersAbove(relative);
    folders.removeDuplicates();
    // Deepest first, so that a folder is asked for only once what it held is gone.
    std::sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) {
        return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/'));
    });
    for (const QString &folder : qAsConst(folders)) {
        const QString path = PathGuard::containedPath(target, folder);
        const QFileInfo info(path);
        // rmdir removes only an empty folder and never follows a link at the name.
        if (!path.isEmpty() && info.isDir() && !info.isSymLink() && QDir().rmdir(path))
            ++outcome->removedFolders;
    }
}
