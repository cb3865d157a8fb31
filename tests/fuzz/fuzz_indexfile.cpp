// The local copy of the index file, read as the index run reads it: the package lines with the
// cells of their table row, then the file lines of each package with what the check takes from
// them, including the path guard that keeps a listed path inside the target folder.

#include "fuzzcheck.h"
#include "indexfile.h"
#include "indexline.h"
#include "megabytes.h"
#include "pathguard.h"

#include <QString>
#include <QStringList>

namespace {

// A folder that does not exist, so that the path guard never finds anything on disk.
const QString Root = QStringLiteral("/nonexistent-fuzz-root/CSL");

// Fields come from splitting on "%" with empty pieces dropped.
void checkFields(const QStringList &fields, int minimum, const char *kind)
{
    require(fields.size() >= minimum);
    require(fields.first() == QLatin1String(kind));
    for (const QString &field : fields)
        require(!field.isEmpty() && !field.contains(QLatin1Char('%')));
}

// A package line keeps its terminator, so a line feed can only close the last field.
void checkTerminator(const QStringList &fields)
{
    for (int i = 0; i < fields.size(); ++i) {
        const int feed = fields.at(i).indexOf(QLatin1Char('\n'));
        require(feed < 0 || (i == fields.size() - 1 && feed == fields.at(i).size() - 1));
    }
}

void checkMegabytes(const QString &text)
{
    require(text.size() >= 10);
    require(!text.contains(QLatin1Char('\n')));
}

void checkContainedPath(const QString &relative)
{
    const QString path = PathGuard::containedPath(Root, relative);
    if (path.isEmpty())
        return;
    const QString prefix = Root + QLatin1Char('/');
    require(path.startsWith(prefix) && path.size() > prefix.size());
    require(!path.contains(QLatin1String("/../")) && !path.endsWith(QLatin1String("/..")));
    require(!path.contains(QLatin1String("/./")) && !path.endsWith(QLatin1String("/.")));
    require(!path.contains(QLatin1String("//")) && !path.endsWith(QLatin1Char('/')));
    require(PathGuard::isStrictlyInside(Root, path));
}

// What the check of one installed file takes from its line.
void checkFileLine(const QStringList &fields)
{
    checkFields(fields, 4, IndexLine::FileKind);
    for (const QString &field : fields)
        require(!field.contains(QLatin1Char('\n')));
    const qint64 size = IndexLine::sizeOf(fields.at(2));
    require(size >= 0 && size <= (qint64(1) << 40));
    checkMegabytes(megabyteText(size));
    const bool reserve = fields.at(3) == QLatin1String(IndexLine::ReserveChecksum);
    require(!reserve || fields.at(3).size() == 7);
    checkContainedPath(fields.at(1));
}

void checkPackageFiles(const QByteArray &bytes, qint64 position)
{
    QBuffer files;
    openForReading(files, bytes);
    IndexFile::readPackageFiles(files, position, checkFileLine);
}

// The cells of a package's table row, then its files from just after its line.
void checkPackageLine(const QStringList &fields, const QByteArray &bytes, qint64 position, int row)
{
    checkFields(fields, 6, IndexLine::PackageKind);
    checkTerminator(fields);
    require(position > 0 && position <= bytes.size());
    require(bytes.at(int(position) - 1) == '\n' || position == bytes.size());
    require(QString::asprintf("%i", row) == QString::number(row));
    const QString version = QString("%3 (%4)").arg(fields.at(4), fields.at(5));
    require(version == fields.at(4) + QLatin1String(" (") + fields.at(5) + QLatin1Char(')'));
    checkMegabytes(megabyteText(fields.at(2).toFloat()));
    checkPackageFiles(bytes, position);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = inputBytes(data, size);
    QBuffer index;
    openForReading(index, bytes);
    int row = 0;
    const IndexFile::Format format = IndexFile::readPackageLines(index, [&](const QStringList &fields) {
        checkPackageLine(fields, bytes, index.pos(), row);
        ++row;
    });
    require(format == IndexFile::Format::Valid || row == 0);
    return 0;
}
