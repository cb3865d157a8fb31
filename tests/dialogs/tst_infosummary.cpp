/*
 * Checks the InfoSummary functions on plain values, without a server or a window: turning a file's
 * bytes into text, picking the summary line from that text, and deciding which links may be
 * opened. Each check is a data table with one comparing function, so a new case is one more row.
 */
#include "infosummary.h"
#include "testprofile.h"

#include <QApplication>
#include <QtTest>

class TestInfoSummary : public QObject
{
    Q_OBJECT

private slots:
    void decodeStopsAtNul_data();
    void decodeStopsAtNul();
    void summaryIsFirstNonEmptyLine_data();
    void summaryIsFirstNonEmptyLine();
    void onlyWebAndMailLinksOpen_data();
    void onlyWebAndMailLinksOpen();
};

void TestInfoSummary::decodeStopsAtNul_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");

    QTest::newRow("whole text with its line ends") << QByteArray("Title\r\n<b>x</b>\r\n") << "Title\r\n<b>x</b>\r\n";
    // The length is given because the constructor would otherwise stop at the NUL and the row
    // would prove nothing. It is 5 + 2 + 4 bytes before the NUL, the NUL itself and 6 after it, 18
    // in all.
    QTest::newRow("embedded NUL") << QByteArray("Title\r\nmore\0hidden", 18) << "Title\r\nmore";
    QTest::newRow("non-ASCII UTF-8") << QByteArray("Caf\xc3\xa9 \xe2\x82\xac") << QString::fromUtf8("Café €");
}

void TestInfoSummary::decodeStopsAtNul()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QCOMPARE(InfoSummary::decode(body), text);
}

void TestInfoSummary::summaryIsFirstNonEmptyLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("summary");

    QTest::newRow("CR LF first line") << "Boeing 737 family\r\n<p>Details</p>\r\n" << "Boeing 737 family";
    // Cutting the last character without looking whether it is a CR would give "Boeing 737 famil".
    QTest::newRow("LF-only first line, nothing cut") << "Boeing 737 family\n<p>Details</p>\n" << "Boeing 737 family";
    QTest::newRow("no line break") << "Boeing 737 family" << "Boeing 737 family";
    QTest::newRow("empty body") << "" << "";
    QTest::newRow("only line feeds") << "\n\n\n" << "";
    QTest::newRow("only CR LF line ends") << "\r\n\r\n" << "";
    QTest::newRow("leading empty lines") << "\n\nTitle\n" << "Title";
    // A line that is empty once its CR is dropped counts as empty and is passed over.
    QTest::newRow("leading lines holding only a CR") << "\r\n\r\nTitle\r\n" << "Title";
    // Without a line feed the whole text is one line, which loses just its final CR.
    QTest::newRow("CR-only line ends do not split") << "Title\rMore\r" << "Title\rMore";
    QTest::newRow("only one CR is dropped") << "Title\r\r\n" << "Title\r";
    QTest::newRow("blanks are kept") << "  Title \r\n" << "  Title ";
}

void TestInfoSummary::summaryIsFirstNonEmptyLine()
{
    QFETCH(QString, text);
    QFETCH(QString, summary);
    QCOMPARE(InfoSummary::summaryOf(text), summary);
}

void TestInfoSummary::onlyWebAndMailLinksOpen_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("openable");

    QTest::newRow("http") << "http://example.com/a.html" << true;
    QTest::newRow("https") << "https://example.com/" << true;
    QTest::newRow("mailto") << "mailto:team@example.com" << true;
    // QUrl turns the scheme into lower case when it parses the link, so the spelling makes no
    // difference.
    QTest::newRow("upper-case scheme") << "HTTPS://example.com/" << true;
    QTest::newRow("mixed-case mailto") << "MailTo:team@example.com" << true;
    // Three slashes leave the host empty; a web scheme alone is not enough.
    QTest::newRow("http without a host") << "http:///etc/passwd" << false;
    QTest::newRow("relative link") << "other.html" << false;
    QTest::newRow("fragment only") << "#top" << false;
    QTest::newRow("empty link") << "" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
    QTest::newRow("ftp") << "ftp://example.com/x" << false;
    QTest::newRow("custom scheme") << "vireo-updater://update" << false;
}

void TestInfoSummary::onlyWebAndMailLinksOpen()
{
    QFETCH(QString, link);
    QFETCH(bool, openable);
    QCOMPARE(InfoSummary::isOpenableLink(QUrl(link)), openable);
}

VIREO_TEST_MAIN(TestInfoSummary)
#include "tst_infosummary.moc"
