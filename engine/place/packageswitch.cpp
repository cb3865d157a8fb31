#include "packageswitch.h"

#include "cleanupplan.h"
#include "durablesync.h"
#include "ownfile.h"
#include "partialfolder.h"
#include "placingrules.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// A journal is a few hundred bytes a file; anything far beyond that is not one of ours.
constexpr qint64 LargestJournal = 64 * 1024 * 1024;

QString translated(const char *text)
{
    return QCoreApplication::translate("UpdateStep", text);
}

QString placeOf(const QString &targetFolder, const SwitchJournal::File &file)
{
    const QString folder = file.pluginDataFile ? QFileInfo(QDir::cleanPath(targetFolder)).path() : targetFolder;
    return PlacingRules::placeOf(folder, file.target, nullptr).path;
}

bool hasContent(const QString &path, qint64 size, const QString &md5)
{
    QFile file;
    if (!OwnFile::reopen(file, path, QIODevice::ReadOnly) || file.size() != size)
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    return hash.addData(&file) && QString::fromLatin1(hash.result().toHex()) == md5;
}

QString journalPath(const QString &targetFolder, const SwitchJournal &journal)
{
    return PartialFolder(targetFolder).path() + QLatin1Char('/') + SwitchJournal::fileNameOf(journal.unit);
}

bool writeJournal(const QString &path, const SwitchJournal &journal)
{
    const QByteArray text = journal.text();
    QFile::remove(path);
    QFile file;
    return OwnFile::create(file, path, nullptr) && file.write(text) == text.size() && file.flush();
}

QStringList stagedPaths(const QString &targetFolder, const SwitchJournal &journal)
{
    const PartialFolder partials(targetFolder);
    QStringList paths;
    for (const SwitchJournal::File &file : journal.files)
        paths.append(partials.path() + QLatin1Char('/') + file.staged);
    return paths;
}

// The folders a rename or removal at `path` changed: its own, and those above up to the one that
// holds the target, any of which the rename may have made.
void addParent(QSet<QString> &folders, const QString &path, const QString &root)
{
    const QString top = QFileInfo(root).path();
    for (QString folder = QFileInfo(path).path(); !folders.contains(folder); folder = QFileInfo(folder).path()) {
        folders.insert(folder);
        if (folder.size() <= top.size())
            break;
    }
}

QString notWrittenLine(const QString &path, const QString &reason)
{
    return translated(QT_TRANSLATE_NOOP("UpdateStep", "Error: Cannot write file: <%1>; Reason: %2")).arg(path, reason);
}

} // namespace

// Steps found done already (by a switch that was cut short) are passed over, so that it can be
// run again until it ends.
PackageSwitch::Outcome PackageSwitch::place(const QString &targetFolder, const SwitchJournal &journal, NameCase nameCase)
{
    PackageSwitch::Outcome outcome;
    const QString root = QDir::cleanPath(targetFolder);
    const QString partials = PartialFolder(root).path();
    QSet<QString> touched;
    // What stood in the way was judged when the journal was written: only its containment is
    // looked at again, a journal being a file in a folder others may write to.
    for (const QString &path : journal.clearPaths) {
        const QString full = PathGuard::containedPath(root, CleanupPlan::normalised(path));
        if (full.isEmpty() || PartialFolder::contains(path))
            continue;
        PlacingRules::Way way;
        way.toRemove = QStringList{full};
        PlacingRules::clearWay(way, &outcome.removedFiles);
        addParent(touched, full, root);
    }
    QStringList newFiles;
    for (const SwitchJournal::File &file : journal.files) {
        const QString target = placeOf(root, file);
        if (target.isEmpty()) {
            outcome.problem = notWrittenLine(file.target, translated(QT_TRANSLATE_NOOP("UpdateStep", "The path lies outside the target folder.")));
            continue;
        }
        if (!file.pluginDataFile)
            newFiles.append(file.target);
        const QString staged = partials + QLatin1Char('/') + file.staged;
        // Gone when a switch that was cut short renamed it already.
        if (!QFileInfo::exists(staged) && !QFileInfo(staged).isSymLink())
            continue;
        QString error;
        if (!PlacingRules::moveIntoPlace(staged, target, &error))
            outcome.problem = notWrittenLine(target, error);
        addParent(touched, target, root);
    }
    // The new files are protected: no delete path takes one of them along.
    const CleanupPlan deleting(root, journal.deletePaths, newFiles, nameCase);
    for (const QString &path : journal.deletePaths)
        if (deleting.removePath(path, &outcome.removedFiles))
            addParent(touched, root + QLatin1Char('/') + CleanupPlan::normalised(path), root);
    outcome.touchedFolders = touched.values();
    outcome.switched = outcome.problem.isEmpty();
    return outcome;
}

namespace {

std::optional<SwitchJournal> readJournal(const QString &path)
{
    QFile file;
    if (!OwnFile::reopen(file, path, QIODevice::ReadOnly) || file.size() > LargestJournal)
        return std::nullopt;
    return SwitchJournal::parse(file.readAll());
}

} // namespace

bool PackageSwitch::begin(const QString &targetFolder, const SwitchJournal &journal, QString *problem)
{
    const QString path = journalPath(targetFolder, journal);
    QStringList toSync = stagedPaths(targetFolder, journal);
    toSync.append(path);
    if (writeJournal(path, journal) && DurableSync::syncFiles(toSync, PartialFolder(targetFolder).path()))
        return true;
    QFile::remove(path);
    *problem = notWrittenLine(path, translated(QT_TRANSLATE_NOOP("UpdateStep", "cannot write to the disk")));
    return false;
}

void PackageSwitch::end(const QString &targetFolder, const SwitchJournal &journal, const Outcome &placed)
{
    DurableSync::syncFolders(placed.touchedFolders);
    // Only once the renames are on the disk: until then a power cut may undo some of them, and
    // the journal is what has the next run do them again.
    QFile::remove(journalPath(targetFolder, journal));
}

PackageSwitch::Outcome PackageSwitch::run(const QString &targetFolder, const SwitchJournal &journal, NameCase nameCase)
{
    Outcome outcome;
    if (!begin(targetFolder, journal, &outcome.problem))
        return outcome;
    outcome = place(targetFolder, journal, nameCase);
    end(targetFolder, journal, outcome);
    return outcome;
}

bool PackageSwitch::holds(const QString &targetFolder, const SwitchJournal &journal)
{
    const PartialFolder partials(targetFolder);
    for (const SwitchJournal::File &file : journal.files) {
        const QString staged = partials.path() + QLatin1Char('/') + file.staged;
        if (hasContent(staged, file.size, file.md5))
            continue;
        const QString target = placeOf(targetFolder, file);
        if (QFileInfo::exists(staged) || target.isEmpty() || !hasContent(target, file.size, file.md5))
            return false;
    }
    return true;
}

PackageSwitch::RollForward PackageSwitch::rollForward(const QString &targetFolder, NameCase nameCase)
{
    RollForward done;
    if (targetFolder.isEmpty())
        return done;
    const PartialFolder partials(targetFolder);
    if (QFileInfo(partials.path()).isSymLink())
        return done;
    // No name filter: Qt matches those with a regular expression, whose per-thread state is torn
    // down badly on MinGW when a thread Qt did not start ends, and this runs on such threads.
    const QFileInfoList entries = QDir(partials.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (!entry.fileName().endsWith(QLatin1String(SwitchJournal::Suffix)))
            continue;
        const std::optional<SwitchJournal> journal = readJournal(entry.filePath());
        if (journal && entry.fileName() == SwitchJournal::fileNameOf(journal->unit)
            && holds(targetFolder, *journal)) {
            const Outcome outcome = place(targetFolder, *journal, nameCase);
            DurableSync::syncFolders(outcome.touchedFolders);
            if (outcome.switched)
                done.finished.append(journal->unit);
            else
                ++done.dropped;
        } else {
            ++done.dropped;
        }
        QFile::remove(entry.filePath());
    }
    return done;
}

QString PackageSwitch::rollForwardLine(const RollForward &done)
{
    if (done.finished.isEmpty())
        return QString();
    QStringList names;
    for (const QString &unit : done.finished)
        names.append(unit.isEmpty() ? translated(QT_TRANSLATE_NOOP("UpdateStep", "the plugin data files")) : unit);
    return translated(QT_TRANSLATE_NOOP("UpdateStep", "Finished the interrupted update of %1.")).arg(names.join(QStringLiteral(", ")));
}
