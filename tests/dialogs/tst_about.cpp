/*
 * Builds the real About dialog and checks its version line, fixed size, logos and links from the
 * outside. Child widgets are found by object name, so those names are part of what is tested and
 * renaming one in the form breaks a test here. Each test makes its own dialog and shares nothing
 * with the others; the ones about modality and clicking show it first, since both need a window on
 * the screen.
 */
#include "about.h"
#include "desktopcatcher.h"
#include "testprofile.h"
#include "version.h"

#include <QApplication>
#include <QLabel>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void versionLine();
    void versionLineSurvivesRetranslation();
    void fixedSizeAndModality();
    void logos_data();
    void logos();
    void textBrowserHandsLinksToDesktop();
    void clickedLinkOpensBrowserAndKeepsText();

private:
    static QString label(const About &about, const char *name);
};

// Returns a text that names the missing label instead of following a null pointer, so a renamed
// widget shows up as a readable difference in QCOMPARE.
QString TestAbout::label(const About &about, const char *name)
{
    const auto *widget = about.findChild<QLabel *>(name);
    return widget ? widget->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

void TestAbout::versionLine()
{
    const About about;
    QCOMPARE(label(about, "versionLabel"), QStringLiteral("Vireo-Updater Ver.: "));
    QCOMPARE(label(about, "version"), VERSION);
    // The version is spelled out here, so a new VERSION needs this line changed with it.
    QCOMPARE(VERSION, QStringLiteral("1.2.0+4f50f2f4b1f0"));
    QCOMPARE(about.windowTitle(), QStringLiteral("Vireo-Updater :: About"));
}

void TestAbout::versionLineSurvivesRetranslation()
{
    About about;
    QEvent languageChange(QEvent::LanguageChange);
    // sendEvent() returns after the dialog has handled the event, so the labels can be compared at
    // once. The version must outlast the texts being set again.
    QCoreApplication::sendEvent(&about, &languageChange);

    QCOMPARE(label(about, "versionLabel"), QStringLiteral("Vireo-Updater Ver.: "));
    QCOMPARE(label(about, "version"), VERSION);
}

void TestAbout::fixedSizeAndModality()
{
    About about;
    QCOMPARE(about.objectName(), QStringLiteral("About"));
    QCOMPARE(about.minimumSize(), QSize(580, 170));
    QCOMPARE(about.maximumSize(), QSize(580, 170));
    QCOMPARE(about.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(about.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(about.windowModality(), Qt::ApplicationModal);
    QCOMPARE(about.locale(), QLocale(QLocale::English, QLocale::UnitedStates));

    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.size(), QSize(580, 170));
    QCOMPARE(QApplication::activeModalWidget(), &about);

    // With minimum and maximum size equal, a request for 800 x 400 is cut back to 580 x 170.
    about.resize(800, 400);
    QCOMPARE(about.size(), QSize(580, 170));
}

void TestAbout::logos_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("styleSheet");

    // Qt Test stores a plain literal streamed into a row as a QString, which is why the name
    // column has that type.
    QTest::newRow("studio logo") << "label_3" << QSize(160, 50)
                                 << "background-image: url(:/hvn_logo.png);";
    QTest::newRow("team logo") << "label" << QSize(160, 61)
                               << "background-image: url(:/korvel-team-logo.png);";
}

void TestAbout::logos()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QString, styleSheet);

    const About about;
    const auto *logo = about.findChild<QLabel *>(name);
    QVERIFY(logo);
    QCOMPARE(logo->minimumSize(), size);
    QCOMPARE(logo->maximumSize(), size);
    QCOMPARE(logo->styleSheet(), styleSheet);
    // The picture comes from the style sheet; a text would be drawn on top of it.
    QVERIFY(logo->text().isEmpty());
    QVERIFY(logo->toolTip().contains(QLatin1String("More info at <a href=\"http")));
}

void TestAbout::textBrowserHandsLinksToDesktop()
{
    const About about;
    const auto *browser = about.findChild<QTextBrowser *>("textBrowser");
    QVERIFY(browser);
    QVERIFY(browser->isEnabled());
    // Both settings are needed: with them the view passes a web link to QDesktopServices itself
    // instead of just reporting the click.
    QVERIFY(browser->openLinks());
    QVERIFY(browser->openExternalLinks());
    QCOMPARE(browser->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(browser->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // LinksAccessibleByKeyboard is left out, so links here answer to the mouse alone.
    QCOMPARE(browser->textInteractionFlags(),
             Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                 | Qt::LinksAccessibleByMouse);

    const QString text = browser->toPlainText();
    QVERIFY(text.startsWith(QLatin1String("Official site of project Vireo-Package (http")));
    QVERIFY(text.contains(QLatin1String("\n&\n")));
    QVERIFY(text.contains(QLatin1String("\n***\n")));
    QVERIFY(browser->toHtml().contains(QLatin1String("href=\"mailto:")));

    const auto *is_beta = about.findChild<QLabel *>("is_beta");
    QVERIFY(is_beta);
    QCOMPARE(is_beta->parentWidget(), &about);
    QVERIFY(is_beta->text().isEmpty());
}

void TestAbout::clickedLinkOpensBrowserAndKeepsText()
{
    About about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto *browser = about.findChild<QTextBrowser *>("textBrowser");
    QVERIFY(browser);
    const QString textBefore = browser->toPlainText();

    // The first link of the text is the package collection's site.
    const QTextBlock firstBlock = browser->document()->firstBlock();
    const int linkStart = firstBlock.text().indexOf(QLatin1String("http"));
    // Rules out -1 for no link, and 0 as well, since the block starts with words before the
    // address.
    QVERIFY(linkStart > 0);
    QTextCursor cursor(firstBlock);
    // indexOf() counts from the start of the block and the cursor from the start of the document,
    // so the block's position is added. Three characters further on, the point lies inside the
    // link and not on its edge.
    cursor.setPosition(firstBlock.position() + linkStart + 3);
    const QPoint linkPoint = browser->cursorRect(cursor).center();
    // Taking the address from the view proves that the point hits a link and spares the test a
    // fixed address.
    const QUrl expected(browser->anchorAt(linkPoint));
    QVERIFY(expected.isValid());
    QVERIFY(expected.scheme().startsWith(QLatin1String("http")));

    // Has to be in place before the click, so that the link ends up here and not in a real
    // browser.
    const DesktopCatcher browserStandIn({expected.scheme()});
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, linkPoint);

    QCOMPARE(browserStandIn.opened(), QList<QUrl>{expected});
    QCOMPARE(browser->toPlainText(), textBefore);
    // An empty source together with the unchanged text shows that the view did not load the link
    // into itself.
    QVERIFY(browser->source().isEmpty());
}

VIREO_TEST_MAIN(TestAbout)
#include "tst_about.moc"
