// The lines of files that end out of order reach the window in the order of the files.

#include "orderedlines.h"

#include <QtTest>

class TestOrderedLines : public QObject
{
    Q_OBJECT

private slots:
    void linesFollowTheOrderOfTheFiles()
    {
        OrderedLines lines;
        lines.started(0, "start 0");
        lines.started(1, "start 1");
        QCOMPARE(lines.take(), QStringList{"start 0"});
        // The second file is done first; its lines wait for the first file's end.
        lines.finished(1, {"error 1"});
        QCOMPARE(lines.take(), QStringList());
        lines.finished(0, {"error 0a", "error 0b"});
        // A file refused before its download has no start line but keeps its place.
        lines.finished(2, {"refused 2"});
        lines.started(3, "start 3");
        QCOMPARE(lines.take(), QStringList({"error 0a", "error 0b", "start 1", "error 1", "refused 2", "start 3"}));
        lines.finished(3, {});
        QCOMPARE(lines.take(), QStringList());
    }

    void everythingHeldIsHandedOutWhenTheRunStops()
    {
        OrderedLines lines;
        lines.started(0, "start 0");
        lines.started(1, "start 1");
        lines.finished(2, {"refused 2"});
        QCOMPARE(lines.takeAll(), QStringList({"start 0", "start 1", "refused 2"}));
        QCOMPARE(lines.take(), QStringList());
        QCOMPARE(lines.takeAll(), QStringList());
    }
};

QTEST_APPLESS_MAIN(TestOrderedLines)
#include "tst_orderedlines.moc"
