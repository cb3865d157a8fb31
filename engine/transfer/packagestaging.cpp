#include "packagestaging.h"

#include "partialfolder.h"

#include <QDir>
#include <QFileInfo>

void PackageStaging::reset(const QVector<TransferItem> &runItems, const Packages &runPackages)
{
    items = runItems;
    packages = runPackages;
    units.clear();
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).refusal.isEmpty())
            ++units[unitOf(i)].files;
}

int PackageStaging::unitOf(int index) const
{
    const TransferItem &file = items.at(index);
    return file.pluginDataFile ? PluginDataUnit : file.package;
}

bool PackageStaging::fileEnded(const TransferOutcome &outcome, const QString &stem, Ended *ended)
{
    // A file the index may never have placed here fails the same way in every run; holding its
    // package back for it would keep the package from ever switching.
    if (!items.at(outcome.index).refusal.isEmpty())
        return false;
    const int unit = unitOf(outcome.index);
    Unit &tally = units[unit];
    ++tally.ended;
    if (outcome.result == TransferOutcome::Result::Placed) {
        tally.held.append(outcome);
        tally.stems.append(stem);
    } else {
        ++tally.failed;
    }
    if (tally.ended < tally.files)
        return false;
    *ended = takeEnded(unit);
    return true;
}

PackageStaging::Ended PackageStaging::takeEnded(int unit)
{
    Unit tally = units.take(unit);
    Ended ended;
    ended.unit = unit;
    ended.whole = tally.failed == 0 && tally.ended == tally.files;
    ended.held = std::move(tally.held);
    ended.stems = std::move(tally.stems);
    return ended;
}

QVector<PackageStaging::Ended> PackageStaging::takeUnfinished()
{
    QVector<Ended> unfinished;
    const QList<int> keys = units.keys();
    for (const int unit : keys) {
        if (units.value(unit).held.isEmpty())
            continue;
        Ended ended = takeEnded(unit);
        ended.whole = false;
        unfinished.append(ended);
    }
    return unfinished;
}

QStringList PackageStaging::deletePathsOf(int unit) const
{
    return unit == PluginDataUnit ? QStringList() : packages.deletePaths.value(unit);
}

SwitchJournal PackageStaging::journalOf(const Ended &ended, const QString &targetFolder) const
{
    const QDir pluginFolder(QFileInfo(QDir::cleanPath(targetFolder)).path());
    SwitchJournal journal;
    // A package the run was told no name of is known by its number, which stays the same as long
    // as the index does.
    if (ended.unit != PluginDataUnit)
        journal.unit = packages.names.value(ended.unit, QString::number(ended.unit));
    for (int i = 0; i < ended.held.size(); ++i) {
        const TransferOutcome &outcome = ended.held.at(i);
        const TransferItem &file = items.at(outcome.index);
        const QFileInfo stagedFile(PartialFolder(targetFolder).partialPath(ended.stems.at(i)));
        SwitchJournal::File staged;
        staged.staged = stagedFile.fileName();
        // A plugin data file goes where the list put it, as a rule beside the target folder.
        staged.target = file.pluginDataFile ? pluginFolder.relativeFilePath(file.targetPath) : file.relativePath;
        staged.pluginDataFile = file.pluginDataFile;
        staged.size = stagedFile.size();
        staged.md5 = outcome.md5;
        journal.files.append(staged);
    }
    return journal;
}
