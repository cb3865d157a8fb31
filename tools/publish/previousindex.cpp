/*
 * Reads an earlier index line by line and gathers the package names and file paths that can go
 * into a delete index. load() insists on a header line, then passes every further line to
 * readLine(), which keeps in inPackage whether the latest package line made a row, because file
 * lines count only below one that did. Entries that NameRules objects to become warnings with
 * their line number and do not fail the load. load() adds to the lists without clearing them, so
 * one object serves one index.
 */
#include "previousindex.h"

#include "indexline.h"
#include "namerules.h"

#include <QFile>

namespace {

// The package table's reader takes lines with their terminator, the file check without it;
// the number of fields can differ between the two, so each kind of line is split as its
// reader does.
QStringList fieldsWithTerminator(const QByteArray &raw)
{
    return IndexLine::split(IndexLine::decode(raw));
}

QStringList fieldsWithoutTerminator(QByteArray raw)
{
    // The line feed has to go first, or the carriage return of a "\r\n" ending would not be the
    // last byte and would stay.
    if (raw.endsWith('\n'))
        raw.chop(1);
    if (raw.endsWith('\r'))
        raw.chop(1);
    const QString line = IndexLine::decode(raw);
    // An empty list tells readLine() to skip the line.
    if (IndexLine::kindOf(line) != IndexLine::Kind::Data)
        return {};
    return IndexLine::split(line);
}

bool opensPackageRow(const QStringList &fields)
{
    // The size is tested first, which also keeps at(0) within the list.
    return fields.size() >= 6 && fields.at(0) == QLatin1String(IndexLine::PackageKind);
}

} // namespace

bool PreviousIndex::load(const QString &indexPath, QString *error)
{
    path = indexPath;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: the previous index cannot be read: %2")
                     .arg(path, file.errorString());
        return false;
    }
    const QByteArray first = file.readLine();
    if (IndexLine::kindOf(IndexLine::decode(first)) != IndexLine::Kind::Header) {
        *error = QStringLiteral("%1: the previous index does not begin with a header line "
                                "(\"0...\"), so it is no index file")
                     .arg(path);
        return false;
    }
    lineNumber = 1;
    while (!file.atEnd()) {
        ++lineNumber;
        readLine(file.readLine());
    }
    // readLine() has no way to report a failure apart from returning nothing, so the error is
    // checked after the loop; without this an index read only in part would pass for a whole one.
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1: the previous index cannot be read: %2")
                     .arg(path, file.errorString());
        return false;
    }
    return true;
}

void PreviousIndex::readLine(const QByteArray &raw)
{
    const QStringList fields = fieldsWithoutTerminator(raw);
    if (fields.isEmpty())
        return;
    if (fields.at(0) == QLatin1String(IndexLine::PackageKind)) {
        const QStringList rowFields = fieldsWithTerminator(raw);
        // A package line with too few fields, say five, also ends the package before it, so the
        // file lines that follow are not counted under that one.
        inPackage = opensPackageRow(rowFields);
        // inPackage is set whether or not the name is accepted: the files of a package with a
        // rejected name are still collected.
        if (inPackage)
            addPackage(rowFields.at(1));
    } else if (inPackage && fields.at(0) == QLatin1String(IndexLine::FileKind)
               && fields.size() >= 4) {
        addFile(fields.at(1));
    }
}

void PreviousIndex::addPackage(const QString &name)
{
    const QString problem = NameRules::nameProblem(name);
    if (problem.isEmpty())
        packages << name;
    else
        noticed << QStringLiteral("%1:%2: package \"%3\" is not carried into the delete index: "
                                  "its name %4")
                       .arg(path)
                       .arg(lineNumber)
                       .arg(NameRules::displayable(name), problem);
}

void PreviousIndex::addFile(const QString &relativePath)
{
    // Each path is judged on its own and not compared with earlier ones, so a path listed under
    // two packages is kept twice.
    const QString problem = NameRules::relativePathProblem(relativePath);
    if (problem.isEmpty())
        files << relativePath;
    else
        noticed << QStringLiteral("%1:%2: file \"%3\" is not carried into the delete index: "
                                  "its path %4")
                       .arg(path)
                       .arg(lineNumber)
                       .arg(NameRules::displayable(relativePath), problem);
}
