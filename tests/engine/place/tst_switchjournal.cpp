// The journal of a package switch as text: what is written is read back the same, and nothing
// else is taken for a journal: not one cut short at any byte, not one with a byte changed, not
// one whose fields hold what no journal of ours holds. Its file name stays one plain name in the
// partial folder, whatever the package is called.

#include "switchjournal.h"
#include "testprofile.h"

#include <QtTest>

namespace {

// Holds the characters a line-based format with space-separated fields can trip over: spaces, a
// line break, a tab, a non-ASCII letter and percent signs.
SwitchJournal sample()
{
    SwitchJournal journal;
    // The name contains a literal %20. If the percent sign were not escaped on writing, reading
    // back would turn it into a space.
    journal.unit = QStringLiteral("Boeing 737 %20 100% ü\nsecond line");
    journal.files.append({QStringLiteral("0123abcd.part"), QStringLiteral("Boeing 737/a b.obj"), false, 1234,
                          QStringLiteral("0cc175b9c0f1b6a831c399e269772661")});
    // Covers the other value of the flag and the smallest size, 0, which must be accepted although
    // negative sizes are refused.
    journal.files.append({QStringLiteral("4567ef.part"), QStringLiteral("mtl.dat"), true, 0,
                          QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")});
    journal.clearPaths = QStringList{QStringLiteral("Boeing 737/a b.obj/in the way")};
    journal.deletePaths = QStringList{QStringLiteral("Boeing 737/old one.obj"), QStringLiteral("Boeing 737/old\tfolder")};
    return journal;
}

// Order counts in the file list and in both path lists. The file counts are compared first, so
// other.files.at(i) below stays in range.
bool sameJournal(const SwitchJournal &one, const SwitchJournal &other)
{
    if (one.unit != other.unit || one.files.size() != other.files.size() || one.clearPaths != other.clearPaths
        || one.deletePaths != other.deletePaths)
        return false;
    for (int i = 0; i < one.files.size(); ++i) {
        const SwitchJournal::File &a = one.files.at(i);
        const SwitchJournal::File &b = other.files.at(i);
        if (a.staged != b.staged || a.target != b.target || a.pluginDataFile != b.pluginDataFile || a.size != b.size
            || a.md5 != b.md5)
            return false;
    }
    return true;
}

// A journal whose checksum line is made right again after a change to its body: what is left to
// refuse it are the fields themselves.
QByteArray resealed(const QByteArray &body)
{
    // The hash covers the body with its last line break but not the "end" line itself, so the body
    // has to be passed complete, each line ended.
    return body + "end " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n';
}

} // namespace

class TestSwitchJournal : public QObject
{
    Q_OBJECT

private slots:
    void readBackAsWritten()
    {
        const std::optional<SwitchJournal> read = SwitchJournal::parse(sample().text());
        QVERIFY(read);
        QVERIFY(sameJournal(*read, sample()));

        // The unit stays empty here, which stands for the plugin data files; an empty unit must
        // survive the round trip, unlike a missing unit line.
        const SwitchJournal dataOnly = [] {
            SwitchJournal journal;
            journal.files.append({QStringLiteral("x.part"), QStringLiteral("related.txt"), true, 7,
                                  QStringLiteral("0cc175b9c0f1b6a831c399e269772661")});
            return journal;
        }();
        const std::optional<SwitchJournal> readData = SwitchJournal::parse(dataOnly.text());
        QVERIFY(readData);
        QVERIFY(sameJournal(*readData, dataOnly));
    }

    // A crash may leave any first part of it on the disk.
    void cutAtEveryByteIsRefused()
    {
        const QByteArray text = sample().text();
        // Lengths run from 0, an empty file, to one less than the whole, where just the final byte
        // is lost.
        for (int length = 0; length < text.size(); ++length)
            QVERIFY2(!SwitchJournal::parse(text.left(length)), qPrintable(QStringLiteral("cut at %1 of %2").arg(length).arg(text.size())));
    }

    void changedByteIsRefused()
    {
        const QByteArray text = sample().text();
        for (int at = 0; at < text.size(); ++at) {
            QByteArray changed = text;
            // Flipping the lowest bit always gives a different byte, and often a plausible one:
            // '0' becomes '1', and 'b' becomes 'c', still a hex digit. A check of the form alone
            // would let such changes through.
            changed[at] = char(changed.at(at) ^ 0x01);
            QVERIFY2(!SwitchJournal::parse(changed), qPrintable(QStringLiteral("byte %1 changed").arg(at)));
        }
    }

    void foreignFieldsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("line");
        // The slash is escaped as %2F, so it shows only after decoding; the name has to be checked
        // in its decoded form. The same holds for the escaped dots in the next row.
        QTest::newRow("staged name with a folder") << QByteArray("file a%2Fb.part 1 0cc175b9c0f1b6a831c399e269772661 P/x");
        QTest::newRow("staged name climbing out") << QByteArray("file %2E%2E 1 0cc175b9c0f1b6a831c399e269772661 P/x");
        QTest::newRow("staged dot file") << QByteArray("file .lock 1 0cc175b9c0f1b6a831c399e269772661 P/x");
        QTest::newRow("negative size") << QByteArray("file a.part -1 0cc175b9c0f1b6a831c399e269772661 P/x");
        QTest::newRow("size not a number") << QByteArray("file a.part 1k 0cc175b9c0f1b6a831c399e269772661 P/x");
        // The same digits as in the other rows, so the letter case is the one thing left to
        // refuse.
        QTest::newRow("upper-case checksum") << QByteArray("file a.part 1 0CC175B9C0F1B6A831C399E269772661 P/x");
        QTest::newRow("short checksum") << QByteArray("file a.part 1 0cc175b9 P/x");
        // The space at the end leaves the target field present but empty.
        QTest::newRow("no target") << QByteArray("file a.part 1 0cc175b9c0f1b6a831c399e269772661 ");
        // Spaces separate fields, so a space within a path has to be written escaped; a raw one
        // makes a further field.
        QTest::newRow("field too many") << QByteArray("file a.part 1 0cc175b9c0f1b6a831c399e269772661 P/x more");
        QTest::newRow("unknown kind") << QByteArray("move a.part P/x");
        QTest::newRow("delete without a path") << QByteArray("delete");
    }

    void foreignFieldsAreRefused()
    {
        QFETCH(QByteArray, line);
        const QByteArray good = "vireo-switch 1\nunit P\n";
        // The control: header, unit line and seal are accepted without the extra line, so the
        // refusal below can come only from that line.
        QVERIFY(SwitchJournal::parse(resealed(good)));
        QVERIFY(!SwitchJournal::parse(resealed(good + line + '\n')));
    }

    void otherFirstLinesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The sealed text is then a lone "end" line whose checksum is right, which is still no
        // journal.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("another version") << QByteArray("vireo-switch 2\nunit P\n");
        QTest::newRow("no unit") << QByteArray("vireo-switch 1\n");
        // Each line is well formed by itself; the unit has to come straight after the header.
        QTest::newRow("unit second") << QByteArray("vireo-switch 1\ndelete P/x\nunit P\n");
    }

    void otherFirstLinesAreRefused()
    {
        QFETCH(QByteArray, body);
        QVERIFY(!SwitchJournal::parse(resealed(body)));
    }

    void fileNameIsOnePlainName_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("plain") << "Airbus A320";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("a path") << "../../etc/passwd";
        QTest::newRow("backslashes") << "..\\..\\x";
        QTest::newRow("line break") << "a\nb";
        // TargetLock keeps its file under the name "lock" in the same folder; the suffix keeps
        // this journal from landing on it.
        QTest::newRow("looks like the lock") << "lock";
        QTest::newRow("looks like the plugin data files") << "~plugin-data";
        // Each of these letters takes two bytes in UTF-8, so the name is 800 bytes long before any
        // escaping.
        QTest::newRow("very long") << QString(400, QChar(0x00FC));
        QTest::newRow("plugin data files") << QString();
    }

    void fileNameIsOnePlainName()
    {
        QFETCH(QString, unit);
        const QString name = SwitchJournal::fileNameOf(unit);
        QVERIFY(name.endsWith(QLatin1String(SwitchJournal::Suffix)));
        QVERIFY2(!name.contains('/') && !name.contains('\\') && !name.startsWith('.') && !name.contains('\n'), qPrintable(name));
        // Counted in bytes, since file systems commonly limit a name's bytes; 120 letters of the
        // 0x00FC row would already be 240.
        QVERIFY2(name.toUtf8().size() <= 120, qPrintable(name));
        // Never the name of another unit's journal, the plugin data files' above all.
        if (!unit.isEmpty())
            QVERIFY(name != SwitchJournal::fileNameOf(QString()));
        // The name depends on the unit alone, so a later call arrives at the same file.
        QCOMPARE(SwitchJournal::fileNameOf(unit), name);
    }

    void longNamesStayApart()
    {
        // At 201 characters both names exceed the 120-byte limit and have to be shortened. They
        // differ only in the last character, so merely cutting off the end would give both units
        // one journal.
        const QString stem(200, 'a');
        QVERIFY(SwitchJournal::fileNameOf(stem + "1") != SwitchJournal::fileNameOf(stem + "2"));
    }
};

VIREO_TEST_MAIN(TestSwitchJournal)
#include "tst_switchjournal.moc"
