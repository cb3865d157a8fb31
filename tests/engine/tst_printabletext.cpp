/*
 * Checks that printableText puts a question mark in place of control, direction, separator and
 * zero-width characters and leaves letters of several scripts unchanged, each row pairing an input
 * with its expected text.
 */
#include "printabletext.h"
#include "testprofile.h"

#include <QApplication>
#include <QtTest>

class TestPrintableText : public QObject
{
    Q_OBJECT

private slots:
    void charactersThatActOnTheirNeighboursBecomeQuestionMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");

        // Only the escape character is replaced; the "[2J" after it stays, since without the
        // escape it is plain text.
        QTest::newRow("escape and line end") << "a\x1b[2Jb\nc" << "a?[2Jb?c";
        QTest::newRow("DEL and a C1 control") << QStringLiteral("a\u007fb\u0085c") << "a?b?c";
        QTest::newRow("right-to-left override") << QStringLiteral("model\u202ejbo.exe") << "model?jbo.exe";
        QTest::newRow("left-to-right isolate and its end") << QStringLiteral("\u2066name\u2069") << "?name?";
        QTest::newRow("line and paragraph separators") << QStringLiteral("one\u2028two\u2029three") << "one?two?three";
        QTest::newRow("zero width joiner and byte order mark") << QStringLiteral("a\u200db\ufeffc") << "a?b?c";
        // The tag takes two UTF-16 units in a QString but must give one question mark, so pairs
        // have to be read as one character; 3 counts code points, not units.
        QTest::newRow("tag character beyond the first plane is one") << QString::fromUcs4(U"a\U000E0041b", 3) << "a?b";
        // A high surrogate with no low one after it is replaced too, and the "x" that follows is
        // kept.
        QTest::newRow("half a pair") << QString(QChar(0xd800)) + "x" << "?x";
        QTest::newRow("accented letters stay") << QStringLiteral("Fokker F-27 \u00e9\u00fc\u00df") << QStringLiteral("Fokker F-27 \u00e9\u00fc\u00df");
        QTest::newRow("other scripts stay") << QStringLiteral("\u65e5\u672c \u0639\u0631\u0628\u064a") << QStringLiteral("\u65e5\u672c \u0639\u0631\u0628\u064a");
        QTest::newRow("a letter beyond the first plane stays whole") << QString::fromUcs4(U"\U0001F6E9 plane", 7) << QString::fromUcs4(U"\U0001F6E9 plane", 7);
    }

    void charactersThatActOnTheirNeighboursBecomeQuestionMarks()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(printableText(text), shown);
    }
};

VIREO_TEST_MAIN(TestPrintableText)
#include "tst_printabletext.moc"
