/*
 * Checks which entries of a checked index become transfer items, in what order, and with which
 * address, target path and refusal. The index functions supply hand-made entries in which the
 * package number selects the case, so a row picks its cases by choosing packages.
 * TransferList::build() turns the chosen entries into items, and described() reduces those to
 * short strings that a row can spell out. The last tests look at single items and at the byte
 * totals, where refused files and plugin data files count differently from ordinary ones.
 */
#include "packagecode.h"
#include "testprofile.h"
#include "transferlist.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Ends in a slash because the expected addresses are this text with the relative path appended
// directly.
const QString Server = QStringLiteral("http://example.test/package/");
const char PlainTarget[] = "Plain/CSL";
// The parent folder's name is what brings in the plugin data files. They belong in that parent,
// beside CSL and not inside it.
const char PluginTarget[] = "X-IvAp Resources/CSL";

// The default size serves entries whose size no test looks at; those that enter the totals in
// bytes() are given sizes of their own.
PackageEntry entry(int package, const QString &path, int state, const QString &size = QStringLiteral("1000"))
{
    PackageEntry record;
    record.id = package;
    // Position matters: build() is expected to find the path at 1, the size at 2 and the checksum
    // at 3.
    record.fields = QStringList{QStringLiteral("10"), path, size, QStringLiteral("0123456789abcdef0123456789abcdef")};
    record.state = state;
    return record;
}

// Two packages interleaved, so that index order and package order differ, and one file of each
// kind that must not be fetched or may not be written.
QVector<PackageEntry> checkedIndex()
{
    // Its state alone would have it fetched, so only the refusal set here can account for the
    // refused item in the result.
    PackageEntry refusedByTheCheck = entry(5, "E/alias.obj", PackageCode::Missing);
    refusedByTheCheck.refusal = QStringLiteral("An earlier line of the index names the same file with another size or checksum.");
    // A/five.obj comes after B/three.obj on purpose: grouping by package would give one, five,
    // three, while index order gives one, three, five.
    return {entry(0, "A/one.obj", PackageCode::OutOfDate, "1500"),
            entry(0, "A/two.obj", PackageCode::UpToDate),
            entry(1, "B/three.obj", PackageCode::Missing),
            entry(0, "A/five.obj", PackageCode::Missing, "2500"),
            entry(2, "C/four.obj", PackageCode::NotExamined),
            entry(3, "../outside.obj", PackageCode::Missing, "700"),
            entry(4, ".vireo-partial/x.obj", PackageCode::OutOfDate),
            refusedByTheCheck,
            entry(6, "F/dir/", PackageCode::Missing)};
}

// Files that are one file where letter case (or Unicode normalisation) is ignored.
QVector<PackageEntry> twinsIndex()
{
    // Each package is a separate case. In package 1 the first spelling is up to date and only the
    // second needs fetching; in package 2 the same accented letter is one code point, then a
    // letter with a combining accent.
    return {entry(0, "P/A.obj", PackageCode::Missing),
            entry(0, "P/a.obj", PackageCode::Missing),
            entry(1, "Q/Up.obj", PackageCode::UpToDate),
            entry(1, "q/up.obj", PackageCode::OutOfDate),
            entry(2, "R/\u00e9.obj", PackageCode::Missing),
            entry(2, "R/e\u0301.obj", PackageCode::Missing),
            entry(3, ".VIREO-PARTIAL/x.obj", PackageCode::Missing),
            entry(4, "S/b.obj", PackageCode::Missing),
            entry(4, "S/b.obj", PackageCode::Missing)};
}

// The set drops the order in which packages were chosen, so build() cannot take its order from
// there.
QSet<int> setOf(const QList<int> &packages)
{
    return QSet<int>(packages.begin(), packages.end());
}

// "path", with " plugin" for a plugin data file and " refused" for one that is not fetched.
QStringList described(const QVector<TransferItem> &items)
{
    QStringList lines;
    // Refused items are described too, so a test notices if one is silently left out instead of
    // being kept with its reason.
    for (const TransferItem &item : items)
        lines.append(item.relativePath + (item.pluginDataFile ? " plugin" : "")
                     + (item.refusal.isEmpty() ? "" : " refused"));
    return lines;
}

} // namespace

class TestTransferList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void build_data();
    void build();
    void sameFileUnderTwoSpellings_data();
    void sameFileUnderTwoSpellings();
    void pluginFolderInAnotherCase_data();
    void pluginFolderInAnotherCase();
    void targetsAndListing();
    void bytes();

private:
    QString target(const char *relative) const { return root.filePath(QString::fromUtf8(relative)); }

    // One folder serves all the tests, which only compare paths and never create the targets
    // beneath it.
    QTemporaryDir root;
};

void TestTransferList::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, which all build their targets from
    // this path.
    QVERIFY(root.isValid());
}

void TestTransferList::build_data()
{
    QTest::addColumn<QString>("targetFolder");
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QStringList>("expected");

    // The order counts as well: these three are expected in this sequence and ahead of any package
    // file.
    const QStringList plugin{"related.txt plugin", "Doc8643.txt plugin", "mtl.dat plugin"};
    QTest::newRow("nothing chosen") << PlainTarget << QList<int>{} << QStringList{};
    // Package 0 also has A/two.obj, which is up to date and therefore must not appear.
    QTest::newRow("missing and changed files only")
        << PlainTarget << QList<int>{0} << QStringList{"A/one.obj", "A/five.obj"};
    QTest::newRow("index order, not package order")
        << PlainTarget << QList<int>{1, 0} << QStringList{"A/one.obj", "B/three.obj", "A/five.obj"};
    // An entry that was not examined is left out like one that is up to date, not fetched to be on
    // the safe side.
    QTest::newRow("files never examined") << PlainTarget << QList<int>{2} << QStringList{};
    // An unknown package number matches no entry and gives an empty list, not an error.
    QTest::newRow("package not in the index") << PlainTarget << QList<int>{9} << QStringList{};
    // This row and the next ones expect a path that may not be written to stay in the list, marked
    // as refused.
    QTest::newRow("path out of the target")
        << PlainTarget << QList<int>{3} << QStringList{"../outside.obj refused"};
    QTest::newRow("path into the partial folder")
        << PlainTarget << QList<int>{4} << QStringList{".vireo-partial/x.obj refused"};
    QTest::newRow("refused by the check") << PlainTarget << QList<int>{5} << QStringList{"E/alias.obj refused"};
    QTest::newRow("path naming a folder") << PlainTarget << QList<int>{6} << QStringList{"F/dir/ refused"};
    QTest::newRow("plugin data files first") << PluginTarget << QList<int>{1} << plugin + QStringList{"B/three.obj"};
    // The data files depend on the target folder alone: with no package chosen they are still
    // listed, whereas the plain target gives nothing.
    QTest::newRow("plugin data files alone") << PluginTarget << QList<int>{} << plugin;
}

void TestTransferList::build()
{
    QFETCH(QString, targetFolder);
    QFETCH(QList<int>, chosen);
    QFETCH(QStringList, expected);

    const QString folder = root.filePath(targetFolder);
    QCOMPARE(described(TransferList::build(checkedIndex(), setOf(chosen), folder, Server, NameCase::Sensitive)), expected);
}

void TestTransferList::sameFileUnderTwoSpellings_data()
{
    QTest::addColumn<bool>("ignoresCase");
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QStringList>("expected");

    // On such a disk both paths lead to one file, and the second download would overwrite the
    // first. The earlier entry keeps the name.
    QTest::newRow("two spellings: the later is refused") << true << QList<int>{0}
                                                         << QStringList{"P/A.obj", "P/a.obj refused"};
    QTest::newRow("two spellings where case counts: both fetched") << false << QList<int>{0}
                                                                   << QStringList{"P/A.obj", "P/a.obj"};
    // Q/Up.obj is not in the result, yet it still claims the name. Spellings must therefore be
    // compared with all entries of the index, not just with those to be fetched; otherwise
    // q/up.obj would replace a file that is already right.
    QTest::newRow("the first spelling up to date") << true << QList<int>{1} << QStringList{"q/up.obj refused"};
    QTest::newRow("composed and decomposed") << true << QList<int>{2}
                                             << QStringList{"R/\u00e9.obj", "R/e\u0301.obj refused"};
    // Refused even though case counts here: the partial folder's name is protected in any case.
    QTest::newRow("the partial folder in capitals") << false << QList<int>{3}
                                                    << QStringList{".VIREO-PARTIAL/x.obj refused"};
    // Only differing spellings clash. An exact repeat passes through and yields two items.
    QTest::newRow("one spelling twice is no twin") << true << QList<int>{4} << QStringList{"S/b.obj", "S/b.obj"};
}

void TestTransferList::sameFileUnderTwoSpellings()
{
    QFETCH(bool, ignoresCase);
    QFETCH(QList<int>, chosen);
    QFETCH(QStringList, expected);

    const QVector<TransferItem> items = TransferList::build(twinsIndex(), setOf(chosen), target(PlainTarget), Server,
                                                            ignoresCase ? NameCase::Ignored : NameCase::Sensitive);
    QCOMPARE(described(items), expected);
}

void TestTransferList::pluginFolderInAnotherCase_data()
{
    QTest::addColumn<bool>("ignoresCase");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("case ignored: the plugin's folder")
        << true << QStringList{"related.txt plugin", "Doc8643.txt plugin", "mtl.dat plugin"};
    QTest::newRow("case counts: another folder") << false << QStringList{};
}

void TestTransferList::pluginFolderInAnotherCase()
{
    QFETCH(bool, ignoresCase);
    QFETCH(QStringList, expected);

    // With an empty index and no packages, only plugin data files can come out, so the result
    // shows directly whether the folder was recognised.
    const QVector<TransferItem> items = TransferList::build({}, {}, target("x-ivap resources/CSL"), Server,
                                                            ignoresCase ? NameCase::Ignored : NameCase::Sensitive);
    QCOMPARE(described(items), expected);
}

void TestTransferList::targetsAndListing()
{
    const QVector<TransferItem> items =
        TransferList::build(checkedIndex(), {0, 3}, target(PluginTarget), Server, NameCase::Sensitive);
    // Three data files, then A/one.obj, A/five.obj and the refused ../outside.obj make six, at
    // positions 0 to 5. The checks below rely on these positions.
    QCOMPARE(items.size(), 6);

    const TransferItem &dataFile = items.at(1);
    QCOMPARE(dataFile.targetPath, root.filePath("X-IvAp Resources/Doc8643.txt"));
    QCOMPARE(dataFile.url, QUrl(Server + "Doc8643.txt"));
    // The index says nothing about a data file, so -1 marks its size as unknown and the checksum
    // stays empty.
    QCOMPARE(dataFile.listedSize, qint64(-1));
    QVERIFY(dataFile.listedMd5.isEmpty());

    const TransferItem &packageFile = items.at(3);
    QCOMPARE(packageFile.targetPath, root.filePath("X-IvAp Resources/CSL/A/one.obj"));
    QCOMPARE(packageFile.url, QUrl(Server + "A/one.obj"));
    QCOMPARE(packageFile.listedSize, qint64(1500));
    QCOMPARE(packageFile.listedMd5, QString("0123456789abcdef0123456789abcdef"));

    // The path is expected unresolved, with its ".." still in it, both as the target and inside
    // the refusal text.
    const QString outside = target(PluginTarget) + "/../outside.obj";
    QCOMPARE(items.at(5).targetPath, outside);
    QCOMPARE(items.at(5).refusal, QStringList{QString("Error: Cannot write file: <%1>; Reason: The path lies "
                                                      "outside the target folder.")
                                                  .arg(outside)});
}

// The refused file is announced with the rest but never written; the plugin data files weigh nothing.
void TestTransferList::bytes()
{
    const QVector<TransferItem> items =
        TransferList::build(checkedIndex(), {0, 3}, target(PluginTarget), Server, NameCase::Sensitive);
    // The total is 4700 with the refused 700 and 4000 without it. If the -1 of the three data
    // files were added as a size, the first sum would come out as 4697.
    QCOMPARE(TransferList::listedBytes(items), qint64(1500 + 2500 + 700));
    QCOMPARE(TransferList::bytesToWrite(items), qint64(1500 + 2500));
}

VIREO_TEST_MAIN(TestTransferList)
#include "tst_transferlist.moc"
