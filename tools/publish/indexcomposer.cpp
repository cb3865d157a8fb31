/*
 * Builds index text in memory and encodes it as UTF-8 at the end; every line but the fixed header
 * goes through one helper that escapes nothing, so fields must be free of "%" and line breaks
 * beforehand.
 */
#include "indexcomposer.h"

#include "indexline.h"

namespace {

const char HeaderLine[] = "0%Vireo package index%\n";

QString lineOf(const QStringList &fields)
{
    // The join puts "%" between the fields and the literal adds the closing one: "1" and "a/b.txt"
    // become "1%a/b.txt%" and a line end.
    return fields.join(QLatin1Char('%')) + QStringLiteral("%\n");
}

QString packageLine(const Package &package)
{
    return lineOf({QString::fromLatin1(IndexLine::PackageKind), package.name,
                   QString::number(package.totalSize()), QString::number(package.files.size()),
                   package.metadata.version(), package.metadata.detail()});
}

QString fileLine(const PackageFile &file)
{
    return lineOf({QString::fromLatin1(IndexLine::FileKind), file.relativePath,
                   QString::number(file.size), file.md5});
}

} // namespace

namespace IndexComposer {

QByteArray index(const QVector<Package> &packages)
{
    QString text = QString::fromLatin1(HeaderLine);
    for (const Package &package : packages) {
        text += packageLine(package);
        for (const PackageFile &file : package.files)
            text += fileLine(file);
    }
    return text.toUtf8();
}

QByteArray deleteIndex(const QStringList &removedPaths)
{
    QString text;
    for (int i = 0; i < removedPaths.size(); ++i)
        text += lineOf({QString::number(i + 1), removedPaths.at(i)});
    return text.toUtf8();
}

} // namespace IndexComposer
