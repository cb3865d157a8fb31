#pragma once

#include "package.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QFileInfo;
class TwinLedger;

// Walks the folder to publish and collects its packages: every folder at the top is a package
// unless its name starts with "." (hidden folders are passed over with a warning), everything
// below it (hidden files included) is the package's content. At the top of a package
// folder, the metadata file "vireo-package.ini" is read and the information file
// "vireo-info.info" passed over: both are published, neither is listed as a package file.
//
// Files at the top of the folder belong to no package and are not listed: the two index files
// and the plugin's own data files ("mtl.dat", "Doc8643.txt", "related.txt", which the program
// fetches by name) in silence, any other file with a warning.
//
// A file "<name>.gz" beside a file "<name>" is taken for its gzip twin, which web servers send in
// its place, and so is one that the ledger holds as the tool's own twin of a file that has gone:
// neither is listed, and a twin the tool did not make is named in a warning. A ".gz" file with
// no such file beside it is an ordinary package file. What an interrupted writing of a twin left
// behind is not listed either, but collected to be removed.
//
// Symbolic links are refused wherever they are, and so is anything in a package that is neither
// a regular file nor a folder: the program could not reproduce them, and a link could serve
// files from outside the published folder. So is a folder that cannot be listed or searched, a
// name that some client's file system cannot hold, or two names in one folder that differ only in
// letter case or Unicode normalisation.
class TreeScanner
{
public:
    // False on the first entry that cannot be published; errorString() then names it.
    bool scan(const QString &folder, const TwinLedger &twins);

    // Sorted by name, byte-wise, each with its files sorted and sized but not yet checksummed.
    const QVector<Package> &packages() const { return found; }
    QStringList warnings() const { return noticed; }
    // Absolute paths of the temporary files of twins whose writing was interrupted.
    QStringList interruptedTwins() const { return interrupted; }
    QString errorString() const { return error; }

private:
    bool scanTopLevelEntry(const QFileInfo &entry);
    bool scanPackage(const QString &name);
    bool scanPackageEntry(Package *package, const QFileInfo &entry);
    bool isTwin(const QFileInfo &entry);
    bool checkEntry(const QFileInfo &entry);
    bool checkFolder(const QString &folder);
    bool checkNameClashes();
    bool fail(const QString &relativePath, const QString &problem);
    QString relativePathOf(const QFileInfo &entry) const;
    void sortPackages();

    QString root;
    const TwinLedger *ledger = nullptr;
    QVector<Package> found;
    QStringList noticed;
    QStringList interrupted;
    QString error;
};
