// The local copy of the delete index: its records, and the path handling of the clean-up that
// removes what they name below the target folder.

#include "fuzzcheck.h"
#include "indexfile.h"
#include "packagecode.h"
#include "pathguard.h"

#include <QDir>
#include <QString>

namespace {

// A folder that does not exist, so that the path guard never finds anything on disk.
const QString Root = QStringLiteral("/nonexistent-fuzz-root/CSL");

void checkRecord(const PackageEntry &record)
{
    require(record.fields.size() >= 2);
    require(record.state == PackageCode::NotExamined);
    require(record.id == record.fields.first().toInt());
    for (const QString &field : record.fields)
        require(!field.isEmpty() && !field.contains(QLatin1Char('%')));
}

// The clean-up joins the trimmed path to the target folder and removes it only when it stays
// strictly inside and reaches it through no symbolic link.
void checkRemovalPath(const PackageEntry &record)
{
    const QString relative = record.fields.value(1).trimmed();
    if (relative.isEmpty())
        return;
    const QString fullPath = Root + QLatin1Char('/') + relative;
    const bool inside = PathGuard::isStrictlyInside(Root, fullPath);
    require(!PathGuard::passesThroughSymlink(Root, fullPath));
    if (!inside)
        return;
    const QString cleaned = QDir::cleanPath(fullPath);
    const QString prefix = Root + QLatin1Char('/');
    require(cleaned.startsWith(prefix) && cleaned.size() > prefix.size());
    require(!cleaned.contains(QLatin1String("/../")) && !cleaned.endsWith(QLatin1String("/..")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = inputBytes(data, size);
    QBuffer deleteIndex;
    openForReading(deleteIndex, bytes);
    const QVector<PackageEntry> records = IndexFile::readDeleteEntries(deleteIndex);
    require(records.size() <= bytes.count('\n') + 1);
    for (const PackageEntry &record : records) {
        checkRecord(record);
        checkRemovalPath(record);
    }
    return 0;
}
