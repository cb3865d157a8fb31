/*
 * Reads index text line by line from a device and hands out packages, their files and delete
 * entries as lists of fields. Package lines and delete entries keep their line terminator, while
 * file lines lose it before they are split. readPackageLines() and readPackageFiles() work as a
 * pair, the second starting from a device position just after a package line; readCollection()
 * does the work of both in one pass. readLocalCopies() reads the delete entries but only checks
 * that the index opens and is not empty, so its format is judged later by the readers.
 */
#include "indexfile.h"

#include "indexline.h"
#include "packagecode.h"
#include "portablename.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>

namespace {

// Removes one line feed and then one carriage return, in that order, so "10%a\r\n" and "10%a\n"
// both become "10%a". A blank line becomes an empty string, which kindOf() calls Empty; with its
// terminator it would be Data.
QByteArray withoutTerminator(QByteArray line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool isKind(const QStringList &fields, const char *kind)
{
    return !fields.isEmpty() && fields.first() == QLatin1String(kind);
}

// A client on Windows, or with its collection on a FAT or exFAT card, could never place such a
// file and would fail on it with a misleading reason at every update; one clear line tells
// instead what the server has to rename. The same rule keeps the publisher from listing them.
QString refusalOf(const QString &path)
{
    QString reason;
    const QString name = PortableName::firstUnportableName(path, &reason);
    // An empty result tells the caller that the path is accepted.
    if (name.isEmpty())
        return {};
    return QCoreApplication::translate("IndexStep", "Error: The index file lists <%1>, which is passed over: "
                                                    "the name \"%2\" %3.")
        .arg(path, name, reason);
}

} // namespace

QVector<PackageEntry> IndexFile::readDeleteEntries(QIODevice &device)
{
    QVector<PackageEntry> records;
    while (!device.atEnd()) {
        const QString line = IndexLine::decode(device.readLine());
        if (IndexLine::kindOf(line) != IndexLine::Kind::Data)
            continue;
        const QStringList fields = IndexLine::split(line);
        // A blank line gets this far, because its terminator makes it Data, but it splits into a
        // single field and is dropped here.
        if (fields.size() < 2)
            continue;
        PackageEntry record;
        // toInt() gives 0 for a field that is not a number, and the record is kept all the same.
        record.id = fields.first().toInt();
        record.fields = fields;
        record.state = PackageCode::NotExamined;
        records.append(record);
    }
    return records;
}

IndexFile::Format IndexFile::readPackageLines(QIODevice &device,
                                              const std::function<void(const QStringList &)> &onPackage)
{
    bool firstLine = true;
    // An empty device never enters the loop and counts as Valid without any package;
    // readLocalCopies() is where an index of zero size is caught.
    while (!device.atEnd()) {
        const QString line = IndexLine::decode(device.readLine());
        if (firstLine && !isHeaderLine(line))
            return Format::WrongFirstLine;
        firstLine = false;
        if (IndexLine::kindOf(line) != IndexLine::Kind::Data)
            continue;
        const QStringList fields = IndexLine::split(line);
        // The terminator can count as a field: "11%a%b%c%d%\n" splits into six, the last being the
        // line feed.
        if (fields.size() >= 6 && isKind(fields, IndexLine::PackageKind))
            onPackage(fields);
    }
    return Format::Valid;
}

void IndexFile::readPackageFiles(QIODevice &device, qint64 position,
                                 const std::function<void(const QStringList &)> &onFile)
{
    // A position that cannot be reached gives no files and no error.
    if (!device.seek(position))
        return;
    while (!device.atEnd()) {
        const QString line = IndexLine::decode(withoutTerminator(device.readLine()));
        if (IndexLine::kindOf(line) != IndexLine::Kind::Data)
            continue;
        const QStringList fields = IndexLine::split(line);
        // Any line of kind "11" ends the package's files, even one with too few fields for
        // readPackageLines() to report.
        if (isKind(fields, IndexLine::PackageKind))
            return;
        if (fields.size() >= 4 && isKind(fields, IndexLine::FileKind))
            onFile(fields);
    }
}

IndexFile::Format IndexFile::readCollection(QIODevice &device, Collection *collection)
{
    bool firstLine = true;
    // A file belongs to the package above it until the next line of kind "11", whether or not
    // that line makes a row of its own.
    int current = -1;
    while (!device.atEnd()) {
        const QByteArray raw = device.readLine();
        const QString line = IndexLine::decode(raw);
        if (firstLine && !isHeaderLine(line))
            return Format::WrongFirstLine;
        firstLine = false;
        // Each line is examined in two forms, since file lines are split without the terminator
        // and package lines with it. The bare form also finds where a package ends: a line
        // "11\r\n" has the kind "11" only once stripped, and it must close the package above
        // although it makes no row.
        const QString bare = IndexLine::decode(withoutTerminator(raw));
        if (IndexLine::kindOf(bare) == IndexLine::Kind::Data) {
            const QStringList fields = IndexLine::split(bare);
            if (isKind(fields, IndexLine::PackageKind)) {
                current = -1;
            } else if (current >= 0 && fields.size() >= 4 && isKind(fields, IndexLine::FileKind)) {
                const QString refusal = refusalOf(fields.at(1));
                if (!refusal.isEmpty()) {
                    // A refused line is neither stored nor counted, so fileCount stays in step
                    // with the entries in files.
                    collection->refusals.append(refusal);
                } else {
                    collection->files.append(fields);
                    ++collection->packages[current].fileCount;
                }
            }
        }
        if (IndexLine::kindOf(line) != IndexLine::Kind::Data)
            continue;
        const QStringList fields = IndexLine::split(line);
        if (fields.size() >= 6 && isKind(fields, IndexLine::PackageKind)) {
            // Only the latest package takes files, so each package's files lie side by side. If 3
            // files are stored when a package is added and 2 follow, it has firstFile 3 and
            // fileCount 2, which means files[3] and files[4].
            Collection::Package package;
            package.fields = fields;
            package.firstFile = collection->files.size();
            collection->packages.append(package);
            current = collection->packages.size() - 1;
        }
    }
    return Format::Valid;
}

// An unreadable delete index ends the reading at once. When the index is at fault, deleteEntries
// may already be filled, so only an empty problem tells that both copies are usable.
IndexFile::LocalCopies IndexFile::readLocalCopies(const QString &deleteIndexPath, const QString &indexPath)
{
    // The lines are the index run's own, whichever program reads the copies.
    LocalCopies copies;
    QFile deleteIndex(deleteIndexPath);
    if (!deleteIndex.open(QIODevice::ReadOnly)) {
        copies.problem = QCoreApplication::translate("IndexStep", "Error: %1").arg(deleteIndex.errorString());
        return copies;
    }
    copies.deleteEntries = readDeleteEntries(deleteIndex);
    QFile index(indexPath);
    if (!index.open(QIODevice::ReadOnly))
        copies.problem = QCoreApplication::translate("IndexStep", "Error: %1").arg(index.errorString());
    else if (index.size() < 1) {
        copies.problem = QCoreApplication::translate("IndexStep", "Error: The index file has zero size!");
        copies.emptyIndex = true;
    }
    return copies;
}

bool IndexFile::isHeaderLine(const QString &firstLine)
{
    // Only the first character counts, so an attached terminator does no harm, and an empty line
    // is not a header.
    return firstLine.startsWith(QLatin1Char('0'));
}

QString IndexFile::wrongFormatLine()
{
    return QCoreApplication::translate("IndexStep", "Error: The index file has wrong format!");
}
