#pragma once

#include "packageentry.h"

#include <QStringList>
#include <QVector>
#include <functional>

class QIODevice;

// Reading the two index files: which lines are packages, which are files of a package, and
// which are things to remove. Malformed data lines are passed over, never an error.
namespace IndexFile {

// One record per delete-index data line with at least two fields: the number, the fields, not
// examined.
QVector<PackageEntry> readDeleteEntries(QIODevice &device);

enum class Format { Valid, WrongFirstLine };

// What the two local copies give before the installed files are checked: the delete entries,
// or the line that tells why the run cannot go on (empty when both copies are usable).
struct LocalCopies
{
    QVector<PackageEntry> deleteEntries;
    QString problem;
    // The problem is the index itself, which arrived empty, not a copy that cannot be read.
    bool emptyIndex = false;
};
LocalCopies readLocalCopies(const QString &deleteIndexPath, const QString &indexPath);

// The line for an index file whose first line is not a header.
QString wrongFormatLine();
// Whether the first line of an index file, decoded, is the header every index begins with.
bool isHeaderLine(const QString &firstLine);

// Calls `onPackage` with the fields of every package line (kind "11", six fields or more), split
// with the line terminator still attached; when it is called, the device stands right after that
// line. The first line of the file must begin with "0".
Format readPackageLines(QIODevice &device, const std::function<void(const QStringList &fields)> &onPackage);

// Calls `onFile` with the fields of every file line (kind "10", four fields or more, terminator
// removed) from `position` up to the next line of kind "11".
void readPackageFiles(QIODevice &device, qint64 position,
                      const std::function<void(const QStringList &fields)> &onFile);

// The whole index file in one pass: the package lines that make rows and, for each, the file
// lines that readPackageFiles() would give from its position, except those it refuses.
struct Collection
{
    struct Package
    {
        QStringList fields; // terminator attached, as readPackageLines() gives them
        int firstFile = 0;
        int fileCount = 0;
    };
    QVector<Package> packages;
    QVector<QStringList> files; // terminator removed, every package's files one after another
    // One line for every file line of a package whose path holds a name that Windows, FAT or
    // exFAT cannot hold (see PortableName); such lines are left out of `files`.
    QStringList refusals;
};
Format readCollection(QIODevice &device, Collection *collection);

} // namespace IndexFile
