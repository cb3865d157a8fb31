/*
 * Turns the folder to publish into a sorted list of packages, or stops at the first entry that
 * cannot be published. scan() clears what an earlier run left, then passes each top-level entry
 * down through scanTopLevelEntry, scanPackage and scanPackageEntry, which share the root, the
 * ledger and the result lists as members. False from a step unwinds the whole walk, with the
 * reason left in `error`; true means only "carry on", not that the entry was listed. Sorting and
 * the clash check come last because they need the complete list.
 */
#include "treescanner.h"

#include "filestat.h"
#include "folderaccess.h"
#include "indexsignature.h"
#include "nameclashes.h"
#include "namerules.h"
#include "settingskeys.h"
#include "twinledger.h"
#include "twinnames.h"
#include "undecodablenames.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

// Published beside the package's files, fetched by the program on its own.
const char InfoFileName[] = "vireo-info.info";

// Hidden and System bring in dot files, broken links, pipes and sockets, which Qt would otherwise
// leave out unseen; checkEntry can refuse only what is listed.
const QDir::Filters EveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System
                                 | QDir::NoDotAndDotDot;

// The program reads a listed file size as a 32-bit signed number.
constexpr qint64 LargestListableSize = std::numeric_limits<qint32>::max();

bool isServedByName(const QString &name)
{
    static const QStringList names = [] {
        QStringList served{QString::fromLatin1(SettingsKeys::IndexFileName),
                           QString::fromLatin1(SettingsKeys::IndexForDelFileName),
                           QString::fromLatin1(IndexSignature::FileName)};
        for (const char *dataFile : SettingsKeys::PluginDataFileNames)
            served << QString::fromLatin1(dataFile);
        return served;
    }();
    return names.contains(name);
}

// The files that the program fetches by name, their twins, and the tool's own ledger.
bool isSilentTopLevelFile(const QString &name)
{
    // sourceOf strips ".gz", so "Doc8643.txt.gz" is as silent as "Doc8643.txt".
    return isServedByName(name) || isServedByName(TwinNames::sourceOf(name))
           || name == QLatin1String(TwinLedger::FileName);
}

// Compares UTF-8 bytes, as QString's own order goes by UTF-16 units: U+1F600 (D83D DE00) would
// come before U+FF01 there, but F0 comes after EF here.
bool byteWiseBefore(const QString &left, const QString &right)
{
    return left.toUtf8() < right.toUtf8();
}

} // namespace

bool TreeScanner::scan(const QString &folder, const TwinLedger &twins)
{
    // Drops a trailing slash, "/srv/csl/" becoming "/srv/csl", because relativePathOf and isTwin
    // cut root.size() + 1 characters off a path.
    root = QDir::cleanPath(folder);
    // Borrowed, not copied: the ledger must outlive the walk, in which isTwin consults it.
    ledger = &twins;
    found.clear();
    noticed.clear();
    interrupted.clear();
    error.clear();
    // Must come before the listing, since Qt lists an unreadable folder as an empty one.
    if (!checkFolder(root))
        return false;
    const QFileInfoList entries = QDir(root).entryInfoList(EveryEntry);
    for (const QFileInfo &entry : entries) {
        if (!scanTopLevelEntry(entry))
            return false;
    }
    sortPackages();
    return checkNameClashes();
}

bool TreeScanner::scanTopLevelEntry(const QFileInfo &entry)
{
    // Repositories, editors' and other tools' working folders: no client wants them installed.
    if (entry.isDir() && !entry.isSymLink() && entry.fileName().startsWith(QLatin1Char('.'))) {
        noticed << QStringLiteral("%1: a hidden folder, so not published as a package")
                       .arg(NameRules::displayable(entry.filePath()));
        return true;
    }
    // isDir() follows links, so both tests are needed to catch links to files and broken ones too.
    // checkEntry refuses every link, so scanPackage gets real folders only.
    if (entry.isDir() || entry.isSymLink())
        return checkEntry(entry) && scanPackage(entry.fileName());
    if (TwinNames::isInterruptedTwin(entry.fileName())) {
        interrupted << entry.filePath();
        return true;
    }
    // Served but never listed, so the program never sees its name.
    if (!isSilentTopLevelFile(entry.fileName()))
        noticed << QStringLiteral("%1: not inside a package folder, so not listed in the index")
                       .arg(NameRules::displayable(entry.filePath()));
    return true;
}

bool TreeScanner::scanPackage(const QString &name)
{
    Package package;
    package.name = name;
    // Without FollowSymlinks the walk reports links but does not enter them, leaving checkEntry to
    // refuse them.
    QDirIterator walk(root + QLatin1Char('/') + name, EveryEntry, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        if (!scanPackageEntry(&package, walk.fileInfo()))
            return false;
    }
    // The information and metadata files do not count here: a package holding nothing else gets
    // the warning, and is still added.
    if (package.files.isEmpty())
        noticed << QStringLiteral("%1/%2: the package has no files, so the program shows its "
                                  "state as unknown")
                       .arg(root, name);
    found << package;
    return true;
}

bool TreeScanner::scanPackageEntry(Package *package, const QFileInfo &entry)
{
    if (!checkEntry(entry))
        return false;
    // Folders are not listed themselves; the iterator brings their contents.
    if (entry.isDir())
        return true;
    // A leftover such as ".a.obj.gz.vireo-twin-Ab12Cd" does not end in ".gz", so isTwin would let
    // it through to the list.
    if (TwinNames::isInterruptedTwin(entry.fileName())) {
        interrupted << entry.filePath();
        return true;
    }
    // Ahead of the size check, so a twin is never refused for its size.
    if (isTwin(entry))
        return true;
    // These two names are special only directly inside the package folder; deeper down they are
    // ordinary files.
    if (entry.path() == root + QLatin1Char('/') + package->name) {
        if (entry.fileName() == QLatin1String(InfoFileName)) {
            package->infoFile = relativePathOf(entry);
            return true;
        }
        if (entry.fileName() == QLatin1String(PackageMetadata::FileName))
            return package->metadata.load(entry.filePath(), &error);
    }
    // 2147483647 bytes still pass, one more ends the scan.
    if (entry.size() > LargestListableSize)
        return fail(relativePathOf(entry),
                    QStringLiteral("is larger than the %1 bytes the program can check")
                        .arg(LargestListableSize));
    package->files << PackageFile{relativePathOf(entry), entry.filePath(), entry.size(), {}};
    return true;
}

// Asks the ledger first, then looks for the source beside the file. The ledger recognises a twin
// whose source has gone, and spares the tool's own twins the warning.
bool TreeScanner::isTwin(const QFileInfo &entry)
{
    const QString sourcePath = TwinNames::sourceOf(entry.filePath());
    if (sourcePath.isEmpty())
        return false;
    // The ledger's keys are paths relative to the published folder.
    const QString relativeSource = sourcePath.mid(root.size() + 1);
    if (ledger->holdsTwin(relativeSource, FileStat::of(entry.filePath())))
        return true;
    // isFile() follows links, hence the second test. With no "a.tar" beside it, "a.tar.gz" is an
    // ordinary file.
    const QFileInfo source(sourcePath);
    if (!source.isFile() || source.isSymLink())
        return false;
    noticed << QStringLiteral("%1: left out of the index as the gzip twin of \"%2\" beside it, "
                              "which a web server may send in its place")
                   .arg(NameRules::displayable(entry.filePath()),
                        NameRules::displayable(source.fileName()));
    return true;
}

// Everything that makes an entry unpublishable whatever its place in the tree.
bool TreeScanner::checkEntry(const QFileInfo &entry)
{
    const QString relative = relativePathOf(entry);
    const QString problem = NameRules::nameProblem(entry.fileName());
    if (!problem.isEmpty())
        return fail(relative, QStringLiteral("the name %1").arg(problem));
    // Has to precede the type test, which a link to a regular file would pass.
    if (entry.isSymLink())
        return fail(relative, QStringLiteral("is a symbolic link; publish the file or folder "
                                             "itself instead"));
    if (!entry.isDir() && !entry.isFile())
        return fail(relative, QStringLiteral("is neither a regular file nor a folder"));
    // Checked for each folder met, because the iterator passes over an unreadable one without an
    // error.
    return !entry.isDir() || checkFolder(entry.filePath());
}

bool TreeScanner::checkFolder(const QString &folder)
{
    // Access comes first: UndecodableNames::in may return an empty list for a folder it cannot
    // open, which would look like a folder of valid names.
    const QString accessProblem = FolderAccess::problem(folder);
    if (!accessProblem.isEmpty()) {
        error = QStringLiteral("%1: %2").arg(NameRules::displayable(folder), accessProblem);
        return false;
    }
    const QList<QByteArray> undecodable = UndecodableNames::in(folder);
    if (undecodable.isEmpty())
        return true;
    error = QStringLiteral("%1/%2: has a name that is not valid UTF-8")
                .arg(NameRules::displayable(folder), UndecodableNames::escaped(undecodable.first()));
    return false;
}

// Returns false so that a caller can set the error and stop in one statement.
bool TreeScanner::fail(const QString &relativePath, const QString &problem)
{
    // One arg() call fills all the places at once, so a "%3" inside a path is not taken for a
    // placeholder.
    error = QStringLiteral("%1/%2: %3").arg(root, NameRules::displayable(relativePath), problem);
    return false;
}

bool TreeScanner::checkNameClashes()
{
    const QStringList clash = NameClashes::firstClash(found);
    if (clash.isEmpty())
        return true;
    error = QStringLiteral("%1/%2 and %1/%3: the names differ only in letter case or Unicode "
                           "normalisation; a client on a file system that ignores the difference "
                           "can hold only one of them")
                .arg(root, NameRules::displayable(clash.at(0)),
                     NameRules::displayable(clash.at(1)));
    return false;
}

QString TreeScanner::relativePathOf(const QFileInfo &entry) const
{
    // With the root "/srv/csl", "/srv/csl/A/b.obj" loses 9 characters and gives "A/b.obj". The
    // path must begin with the root, as those built from it do.
    return entry.filePath().mid(root.size() + 1);
}

// Makes the result independent of the order in which the file system lists entries. Files compare
// by whole relative path, so "A/b.x" precedes "A/b/c" ("." is 0x2E, "/" is 0x2F).
void TreeScanner::sortPackages()
{
    std::sort(found.begin(), found.end(), [](const Package &left, const Package &right) {
        return byteWiseBefore(left.name, right.name);
    });
    for (Package &package : found) {
        std::sort(package.files.begin(), package.files.end(),
                  [](const PackageFile &left, const PackageFile &right) {
                      return byteWiseBefore(left.relativePath, right.relativePath);
                  });
    }
}
