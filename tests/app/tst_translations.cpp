/*
 * Checks the translation catalogues and the way a language is chosen, stored and applied. The
 * catalogue tests parse the .ts files into Message records and compare them with their own source
 * texts and with a fresh extraction from the sources. The window tests store a language, install
 * the translator and only then build the widgets, since the texts are fixed at that moment. The
 * dialog tests go the other way, from a ticked box to the stored value and back. Settings and
 * installed translators outlive a test, so init() and cleanup() remove them around each row.
 */
#include "indexfile.h"
#include "interfacelanguage.h"
#include "mainwindow.h"
#include "settings.h"
#include "settingskeys.h"
#include "testprofile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// The catalogue tests run once for each of these; English is the language of the source texts and
// has no entry.
const QStringList Languages = {QStringLiteral("ru"), QStringLiteral("de"), QStringLiteral("fr")};

struct Message
{
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "obsolete", "vanished" or empty
    // Tells a message without a translation element from one whose element is empty.
    bool hasTranslation = false;
};

struct Catalogue
{
    QString language;
    QList<Message> messages;
    // Empty when the catalogue was read to its end. After a parse error it holds the reason, and
    // `messages` holds what came before it.
    QString problem;
};

// Reads the XML in one pass and relies on the order of its elements: a context's name comes before
// its messages, and a message's start tag before its source and translation. Elements it does not
// know are passed over.
Catalogue readCatalogue(const QString &path)
{
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        catalogue.problem = path + QStringLiteral(": ") + file.errorString();
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        // The other tokens carry nothing needed here, as readElementText() below takes the text
        // itself.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("TS")) {
            catalogue.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (xml.name() == QLatin1String("name")) {
            // Stays in force for all messages up to the next name.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            Message message;
            message.context = context;
            // Added while still incomplete; the source and translation found next are written into
            // the last entry.
            catalogue.messages.append(message);
        } else if (xml.name() == QLatin1String("source") && !catalogue.messages.isEmpty()) {
            // last() must not be called on an empty list, so a stray source ahead of the first
            // message is ignored.
            catalogue.messages.last().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation") && !catalogue.messages.isEmpty()) {
            Message &message = catalogue.messages.last();
            message.hasTranslation = true;
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            // A translation may hold child elements, such as plural forms. By default these would
            // raise a parse error; here their text is joined.
            message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    // The loop also ends on malformed XML, since atEnd() is true after an error, so the two
    // endings are told apart here.
    if (xml.hasError())
        catalogue.problem = path + QStringLiteral(": ") + xml.errorString();
    return catalogue;
}

QString cataloguePath(const QString &folder, const QString &language)
{
    return folder + QStringLiteral("/vireo_") + language + QStringLiteral(".ts");
}

QString sourceCataloguePath(const QString &language)
{
    // VIREO_SOURCE_DIR is a string literal from the build, joined to the rest by the compiler, so
    // the test finds the catalogues from any working folder.
    return cataloguePath(QStringLiteral(VIREO_SOURCE_DIR "/translations"), language);
}

// Sorted, so that two texts with the same pieces in another order compare equal. Repeats are kept:
// "%1 %1" does not match "%1".
QStringList matches(const QRegularExpression &pattern, const QString &text)
{
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

// %1 to %99 and the progress bar's %p; their order may change with the language.
QStringList placeholders(const QString &text)
{
    // "%2 of %1" gives "%1", "%2", the same list as "%1: %2".
    static const QRegularExpression pattern(QStringLiteral("%(\\d+|p)"));
    return matches(pattern, text);
}

// Tags of the rich texts, not the <%1> that frames a path in a message line.
QStringList markup(const QString &text)
{
    // The character after the bracket has to be a letter, a slash or an exclamation mark.
    // "<b>%1</b>" gives "</b>" and "<b>", while "<%1>" gives nothing.
    static const QRegularExpression pattern(QStringLiteral("<[A-Za-z/!][^<>]*>"));
    return matches(pattern, text);
}

// Describes both ends in one string, so " Size" gives "space|text". Message parts may be joined to
// other text, where a lost space would run two words together. An empty text gives "text|text".
QString ends(const QString &text)
{
    const bool leading = !text.isEmpty() && text.front().isSpace();
    const bool trailing = !text.isEmpty() && text.back().isSpace();
    return QStringLiteral("%1|%2").arg(leading ? "space" : "text", trailing ? "space" : "text");
}

// A text is identified by its context and source together, as the same word may need another
// translation in another context. Translations are left out, so two catalogues can be compared by
// what they cover.
QSet<QPair<QString, QString>> messageSet(const Catalogue &catalogue)
{
    QSet<QPair<QString, QString>> set;
    for (const Message &message : catalogue.messages)
        set.insert({message.context, message.source});
    return set;
}

// A hash set has no fixed order, so the lines are sorted to make the failure report the same in
// every run.
QString listed(const QSet<QPair<QString, QString>> &set)
{
    QStringList lines;
    for (const auto &entry : set)
        lines << entry.first + QStringLiteral(": ") + entry.second;
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

// The settings object goes out of scope here, which writes the value out before a window or dialog
// reads it.
void storeLanguage(const QString &value)
{
    QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    settings.setValue(SettingsKeys::Lang, value);
}

QString storedLanguage()
{
    const QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    return settings.value(SettingsKeys::Lang).toString();
}

// Works because the installed translators are children of the application object. Deleting a
// translator also removes it from the application.
void removeTranslators()
{
    qDeleteAll(qApp->findChildren<QTranslator *>());
}

// Accepts a const dialog, yet returns a child that can be clicked or changed.
template <typename T>
T *child(const QWidget &parent, const char *name)
{
    return parent.findChild<T *>(QLatin1String(name));
}

// In the order of InterfaceLanguage::choices(): the tests use one index for the box and for the
// value it stores, so the two lists must change together.
const char *const LanguageBoxes[] = {"checkDefault", "checkEng", "checkRus", "checkDeu", "checkFra"};

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyTextIsTranslated_data();
    void everyTextIsTranslated();
    void cataloguesHoldEveryTextOfTheSources_data();
    void cataloguesHoldEveryTextOfTheSources();
    void windowStartsInTheStoredLanguage_data();
    void windowStartsInTheStoredLanguage();
    void langTabStoresTheChoice_data();
    void langTabStoresTheChoice();
    void langTabShowsTheStoredChoice_data();
    void langTabShowsTheStoredChoice();
};

void TestTranslations::init()
{
    TestProfile::clearSettings();
}

// Runs after a failed row as well. A translator left behind would turn the next window's texts
// into the wrong language and break the check that the dialog installs none.
void TestTranslations::cleanup()
{
    removeTranslators();
}

void TestTranslations::everyTextIsTranslated_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : Languages)
        QTest::newRow(qPrintable(language)) << language;
}

// Checks each message for a finished translation that keeps the placeholders, tags and outer
// spaces of its source.
void TestTranslations::everyTextIsTranslated()
{
    QFETCH(QString, language);
    const Catalogue catalogue = readCatalogue(sourceCataloguePath(language));
    QVERIFY2(catalogue.problem.isEmpty(), qPrintable(catalogue.problem));
    // The installed translator reports this, and a catalogue loaded for the wrong language would
    // otherwise go unnoticed.
    QCOMPARE(catalogue.language, language);
    // A file that parses but holds almost nothing would pass the loop below without a single
    // fault.
    QVERIFY(catalogue.messages.size() > 100);

    // Collected and reported together, so that one run shows a translator all there is to mend.
    QStringList faults;
    for (const Message &message : catalogue.messages) {
        const QString where = message.context + QStringLiteral(" \"") + message.source + QStringLiteral("\": ");
        // The order matters: the comparisons further down make sense only for a translation that
        // exists and is finished, so a message is listed with its first fault only.
        if (!message.hasTranslation || message.translation.isEmpty())
            faults << where + QStringLiteral("no translation");
        else if (!message.type.isEmpty())
            faults << where + message.type;
        else if (placeholders(message.translation) != placeholders(message.source))
            faults << where + QStringLiteral("placeholders ") + placeholders(message.translation).join(' ');
        else if (markup(message.translation) != markup(message.source))
            faults << where + QStringLiteral("markup differs");
        else if (ends(message.translation) != ends(message.source))
            faults << where + QStringLiteral("leading or trailing space differs");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The same rows, one for each language.
void TestTranslations::cataloguesHoldEveryTextOfTheSources_data()
{
    everyTextIsTranslated_data();
}

// Extracts the texts from the sources anew and compares them with the stored catalogue in both
// directions: texts that were never added and texts that have since gone.
void TestTranslations::cataloguesHoldEveryTextOfTheSources()
{
    QFETCH(QString, language);
    // The build passes an empty path when it did not find the tool; the test is then skipped and
    // not failed.
    if (QStringLiteral(VIREO_LUPDATE).isEmpty())
        QSKIP("lupdate is not installed (qttools5-dev-tools or qt6-l10n-tools)");

    // The same script a translator runs, into an empty folder: what it finds is what the sources
    // hold today.
    QTemporaryDir fresh;
    QVERIFY(fresh.isValid());
    QProcess update;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes the script use the tool the build has found, whatever the search path offers.
    environment.insert(QStringLiteral("LUPDATE"), QStringLiteral(VIREO_LUPDATE));
    update.setProcessEnvironment(environment);
    update.start(QStringLiteral(VIREO_SOURCE_DIR "/tools/update-translations.sh"), {fresh.path()});
    // Allows two minutes; it is also false when the script could not be started.
    QVERIFY(update.waitForFinished(120000));
    // A script that was killed may still have an exit code, so the way it ended is checked first.
    QVERIFY2(update.exitStatus() == QProcess::NormalExit && update.exitCode() == 0,
             update.readAllStandardError().constData());

    const Catalogue fromSources = readCatalogue(cataloguePath(fresh.path(), language));
    QVERIFY2(fromSources.problem.isEmpty(), qPrintable(fromSources.problem));
    // An extraction that finds nothing would report every stored text as gone, which would hide
    // the real cause.
    QVERIFY(!fromSources.messages.isEmpty());
    const Catalogue committed = readCatalogue(sourceCataloguePath(language));
    QVERIFY2(committed.problem.isEmpty(), qPrintable(committed.problem));

    const auto wanted = messageSet(fromSources);
    const auto held = messageSet(committed);
    const QString advice = QStringLiteral("\nrun tools/update-translations.sh and translate the new texts");
    QVERIFY2((wanted - held).isEmpty(), qPrintable("missing:\n" + listed(wanted - held) + advice));
    QVERIFY2((held - wanted).isEmpty(), qPrintable("no longer in the sources:\n" + listed(held - wanted) + advice));
}

void TestTranslations::windowStartsInTheStoredLanguage_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("expectedLanguage");
    QTest::addColumn<QString>("indexButton");
    QTest::addColumn<QString>("lastStartLine");
    QTest::addColumn<QString>("langTab");
    QTest::addColumn<QString>("engineLine");

    // The four texts stand in the order of the last four columns: index button, last start line,
    // language tab, engine line.
    const QString russian[] = {QStringLiteral("Индексировать"),
                               QStringLiteral("чтобы определить, какие файлы нужно обновить."),
                               QStringLiteral("Язык"),
                               QStringLiteral("Ошибка: неверный формат индексного файла!")};
    const QString german[] = {QStringLiteral("Indizieren"),
                              QStringLiteral("um festzustellen, welche Dateien aktualisiert werden müssen."),
                              QStringLiteral("Sprache"),
                              QStringLiteral("Fehler: Die Indexdatei hat ein falsches Format!")};
    const QString french[] = {QStringLiteral("Indexer"),
                              QStringLiteral("pour déterminer les fichiers à mettre à jour."),
                              QStringLiteral("Langue"),
                              QStringLiteral("Erreur : le format du fichier d’index est incorrect !")};
    const QString english[] = {QStringLiteral("Index"), QStringLiteral("to determine files need to be updated."),
                               QStringLiteral("Lang"), QStringLiteral("Error: The index file has wrong format!")};
    // The reference to an array of exactly four strings makes the compiler reject a language with
    // a text too few or too many.
    const auto row = [](const char *name, const char *stored, const char *system, const char *expected,
                        const QString (&texts)[4]) {
        QTest::newRow(name) << QString::fromLatin1(stored) << QString::fromLatin1(system)
                            << QString::fromLatin1(expected) << texts[0] << texts[1] << texts[2] << texts[3];
    };
    row("ru on an English system", "ru", "en_US", "ru", russian);
    row("de", "de", "en_US", "de", german);
    row("fr", "fr", "ru_RU", "fr", french);
    // A stored choice wins over the system's language, even when it asks for the untranslated
    // texts.
    row("en on a German system", "en", "de_DE", "en", english);
    row("default on a Russian system", "default", "ru_RU", "ru", russian);
    // Only the language part of the system's locale counts, so fr_CA uses the "fr" catalogue and
    // de_AT the "de" one.
    row("default on a Canadian French system", "default", "fr_CA", "fr", french);
    row("default on an Austrian system", "default", "de_AT", "de", german);
    // A system language without a catalogue falls back to English.
    row("default on a Japanese system", "default", "ja_JP", "en", english);
    row("default on an English system", "default", "en_GB", "en", english);
    // An empty value stands for a missing key: the test then writes nothing to the store.
    row("nothing stored follows the system", "", "de_DE", "de", german);
    row("an unknown value follows the system", "xx", "fr_FR", "fr", french);
}

// Goes through a program start with the system's language passed in, so the outcome does not
// depend on the machine.
void TestTranslations::windowStartsInTheStoredLanguage()
{
    QFETCH(QString, stored);
    QFETCH(QString, system);
    QFETCH(QString, expectedLanguage);
    QFETCH(QString, indexButton);
    QFETCH(QString, lastStartLine);
    QFETCH(QString, langTab);
    QFETCH(QString, engineLine);

    if (!stored.isEmpty())
        storeLanguage(stored);
    // Has to come before the window is built, because widgets take their texts when they are
    // created. The result is the language really used, such as "ru" for "default" on ru_RU.
    QCOMPARE(InterfaceLanguage::install(*qApp, QLocale(system)), expectedLanguage);

    MainWindow window;
    QCOMPARE(child<QPushButton>(window, "PrevButton")->text(), indexButton);
    auto *messages = child<QListWidget>(window, "listWidget");
    QCOMPARE(messages->count(), 3);
    QCOMPARE(messages->item(2)->text(), lastStartLine);
    // This text comes from outside the widgets, so it shows that the translator reaches the
    // engine's messages too.
    QCOMPARE(IndexFile::wrongFormatLine(), engineLine);
    // The folder names of the default target are the simulator's, in every language.
    QCOMPARE(child<QLabel>(window, "curPathLabel")->text(), QDir::homePath() + "/X-Plane/");
    // Numbers keep the forms' English (United States) format.
    QCOMPARE(QLocale().name(), QLocale::system().name());

    const Settings dialog;
    QCOMPARE(child<QTabWidget>(dialog, "tabWidget")->tabText(1), langTab);
    // The dialog keeps its own locale whatever language its texts are in.
    QCOMPARE(dialog.locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    // Each language is named in its own language, so that it can be found from any other.
    QCOMPARE(child<QCheckBox>(dialog, "checkEng")->text(), QStringLiteral("English"));
    QCOMPARE(child<QCheckBox>(dialog, "checkRus")->text(), QStringLiteral("Русский"));
    QCOMPARE(child<QCheckBox>(dialog, "checkDeu")->text(), QStringLiteral("Deutsch"));
    QCOMPARE(child<QCheckBox>(dialog, "checkFra")->text(), QStringLiteral("Français"));
}

// One row for each choice, with the value that ticking its box must store.
void TestTranslations::langTabStoresTheChoice_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("expected");
    const QStringList values = InterfaceLanguage::choices();
    for (int box = 0; box < values.size(); ++box)
        QTest::newRow(LanguageBoxes[box]) << box << values[box];
}

// Box 2 is checkRus, so its row starts from "fr" and the others from "ru"; no row begins with its
// own box ticked.
void TestTranslations::langTabStoresTheChoice()
{
    QFETCH(int, box);
    QFETCH(QString, expected);

    // Start from another choice than the one clicked, so that the click has to change it.
    storeLanguage(box == 2 ? QStringLiteral("fr") : QStringLiteral("ru"));
    Settings dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *tabs = child<QTabWidget>(dialog, "tabWidget");
    // The note counts as visible only on the current tab, so the tab is opened first.
    tabs->setCurrentWidget(child<QWidget>(dialog, "tab_2"));
    QVERIFY(tabs->currentWidget()->isEnabled());
    QCOMPARE(child<QLabel>(dialog, "langNote")->text(),
             QStringLiteral("The language changes when the program starts again."));
    QVERIFY(child<QLabel>(dialog, "langNote")->isVisible());

    auto *chosen = child<QCheckBox>(dialog, LanguageBoxes[box]);
    QVERIFY(chosen->isEnabled());
    chosen->click();
    chosen->click(); // an exclusive group keeps one box ticked
    // Compares each box with the clicked one, which proves both that it is ticked and that no
    // other is.
    for (const char *name : LanguageBoxes)
        QCOMPARE(child<QCheckBox>(dialog, name)->isChecked(), child<QCheckBox>(dialog, name) == chosen);

    // The choice is read from the store only after OK, and a press without a release is enough for
    // the button.
    QTest::mousePress(child<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
    QCOMPARE(storedLanguage(), expected);
    // Nothing is translated before the next start.
    QVERIFY(qApp->findChildren<QTranslator *>().isEmpty());
}

void TestTranslations::langTabShowsTheStoredChoice_data()
{
    QTest::addColumn<QString>("stored"); // empty: nothing in the store
    QTest::addColumn<QByteArray>("ticked");
    QTest::addColumn<QString>("storedAfterLoad");

    const QStringList values = InterfaceLanguage::choices();
    for (int box = 0; box < values.size(); ++box)
        QTest::newRow(qPrintable(values[box])) << values[box] << QByteArray(LanguageBoxes[box]) << values[box];
    QTest::newRow("nothing stored") << QString() << QByteArray("checkDefault") << QStringLiteral("default");
    // "uk" is a real language code but not one of the choices, so it is treated like a missing
    // value.
    QTest::newRow("unknown value") << QStringLiteral("uk") << QByteArray("checkDefault") << QStringLiteral("default");
    // The value has to match a choice in full; "ru_RU" is not shortened to "ru".
    QTest::newRow("a locale name, not a choice")
        << QStringLiteral("ru_RU") << QByteArray("checkDefault") << QStringLiteral("default");
}

// Opening the dialog is enough to put the store in order: a missing or unknown value is replaced
// by "default" without OK being pressed.
void TestTranslations::langTabShowsTheStoredChoice()
{
    QFETCH(QString, stored);
    QFETCH(QByteArray, ticked);
    QFETCH(QString, storedAfterLoad);

    if (!stored.isEmpty())
        storeLanguage(stored);
    const Settings dialog;
    // Goes through all the boxes, so a second ticked box would fail as well as a wrong one.
    for (const char *name : LanguageBoxes)
        QCOMPARE(child<QCheckBox>(dialog, name)->isChecked(), ticked == name);
    QCOMPARE(storedLanguage(), storedAfterLoad);
}

VIREO_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
