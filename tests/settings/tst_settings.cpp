/*
 * Exercises the Settings dialog through its real widgets and checks the result in the persistent
 * QSettings store, which is the state the tests, the dialog and the SettingsKeys helpers share. A
 * typical test seeds keys, builds the dialog, acts on widgets found by object name, and then reads
 * the keys back. Seeding comes before construction because the constructor already loads from the
 * store and writes derived keys such as curServer into it. Tests that need a visible window load
 * and show the dialog in the order the main window uses. The last test skips the dialog and asks
 * SettingsKeys directly which servers can stand in for the primary one.
 */
#include "settings.h"
#include "settingskeys.h"
#include "testprofile.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

namespace {

// These addresses end in a slash, the form OK writes, so seeded values look like those a saved
// dialog leaves behind.
const QString Server2Address = QStringLiteral("http://two.example.net/");
const QString Server3Address = QStringLiteral("http://three.example.net/pkg/");
const QString Server4Address = QStringLiteral("http://four.example.net/");
const QString MirrorAddress = QStringLiteral("http://mirror.example.net/package/");

// Expected values take the address from the program's own constant, so changing that address does
// not mean editing the tables here. emptyStoreFirstLoad checks its general shape separately.
QString builtIn()
{
    return SettingsKeys::builtInServerAddress();
}

// A short-lived QSettings is enough: instances in one process that name the same organisation and
// application share their pending changes, so the dialog sees this value at once without an
// explicit sync.
void store(const char *key, const QVariant &value)
{
    QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    settings.setValue(key, value);
}

// Gives an invalid QVariant for an absent key, which converts to an empty string or 0. Where
// absent and empty must be told apart, use isStored instead.
QVariant stored(const char *key)
{
    const QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    return settings.value(key);
}

bool isStored(const char *key)
{
    const QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    return settings.contains(key);
}

// Searches the dialog's children recursively by object name and type, and gives null when either
// does not match. Renaming a widget in the form therefore breaks these tests, mostly at the point
// where the result is dereferenced.
template <typename T>
T *widget(const Settings &dialog, const char *name)
{
    return dialog.findChild<T *>(QLatin1String(name));
}

// Server numbers start at 1, so server 2 is the widget named server2. The temporary QByteArray
// lives until the end of the full expression, which keeps the pointer from constData valid during
// the lookup.
QLineEdit *field(const Settings &dialog, int server)
{
    return widget<QLineEdit>(dialog, QByteArray("server" + QByteArray::number(server)).constData());
}

QCheckBox *useBox(const Settings &dialog, int server)
{
    return widget<QCheckBox>(dialog,
                             QByteArray("checkBox_" + QByteArray::number(server)).constData());
}

// Number of the one ticked "Use" box, 0 if none, -1 if more than one.
int tickedServer(const Settings &dialog)
{
    // Once a second ticked box has set this to -1, further ticks keep it there, because it is no
    // longer 0. Boxes 1 and 2 both ticked go 0, 1, -1.
    int ticked = 0;
    for (int server = 1; server <= 4; ++server) {
        if (useBox(dialog, server)->isChecked())
            ticked = ticked == 0 ? server : -1;
    }
    return ticked;
}

// Key clicks insert at the cursor, so the old text has to go first. The text arrives as key
// events, as it would from a user; an empty string leaves the field empty.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

// What the main window does from its "Settings" action.
bool openLikeMainWindow(Settings &dialog)
{
    // Construction has loaded once already, but a dialog that is opened again still holds the
    // edits of its previous showing, and this call replaces them with the stored values. The
    // caller must check the result, since mouse and key events need an exposed window.
    dialog.LoadSettings();
    dialog.show();
    return QTest::qWaitForWindowExposed(&dialog);
}

} // namespace

// Qt Test runs the private slots in declaration order and calls a slot ending in _data once to
// supply the rows of its namesake. As the class is declared in a .cpp file, the moc output has to
// be included at the end, after this declaration.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void emptyStoreFirstLoad();
    void loadDerivesCurrentServer_data();
    void loadDerivesCurrentServer();
    void loadRewritesIndexNamesAndLang();
    void okSavesOnPress_data();
    void okSavesOnPress();
    void closingWithoutOkDiscardsEdits_data();
    void closingWithoutOkDiscardsEdits();
    void dialogShape();
    void serverButtonsAreExclusive();
    void serverGridLayout();
    void texts_data();
    void texts();
    void downloadsTab_data();
    void downloadsTab();
    void otherServersBox_data();
    void otherServersBox();
    void otherServersInOrder_data();
    void otherServersInOrder();
};

// Qt Test calls this before each test function and again before each data row. Without it, a
// DefaultServer or serverActive stored by one row would change what the next row loads.
void TestSettings::init()
{
    TestProfile::clearSettings();
}

void TestSettings::emptyStoreFirstLoad()
{
    QVERIFY(builtIn().startsWith(QLatin1String("http://")));
    QVERIFY(builtIn().endsWith(QLatin1String("/package/")));

    // Construction alone must fill the store; LoadSettings is not called here.
    const Settings dialog;

    const QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    QStringList keys = settings.allKeys();
    keys.sort();
    // Comparing the whole key list also proves what load leaves out: no ServerN, serverActive or
    // DefaultServer appears until something stores it. The sort puts capitals before lower case,
    // hence this order.
    QCOMPARE(keys, QStringList({"IndexFile", "IndexForDelFile", "curServer", "lang"}));
    QCOMPARE(stored("curServer").toString(), builtIn());
    QCOMPARE(stored("IndexFile").toString(), QStringLiteral("vireo-indexes.idx"));
    QCOMPARE(stored("IndexForDelFile").toString(), QStringLiteral("vireo-indexes-for-delete.idx"));
    QCOMPARE(stored("lang").toString(), QStringLiteral("default"));

    // Server 1 can be seen but not edited in the dialog, while the fields for servers 2 to 4 start
    // empty and editable.
    QLineEdit *server1 = field(dialog, 1);
    QCOMPARE(server1->text(), builtIn());
    QVERIFY(!server1->isEnabled());
    QVERIFY(server1->isReadOnly());
    for (int server = 2; server <= 4; ++server) {
        QVERIFY(field(dialog, server)->text().isEmpty());
        QVERIFY(field(dialog, server)->isEnabled());
    }
    QCOMPARE(tickedServer(dialog), 1);
    QVERIFY(widget<QCheckBox>(dialog, "checkDefault")->isChecked());
    QVERIFY(!widget<QCheckBox>(dialog, "checkEng")->isChecked());
    QVERIFY(!widget<QCheckBox>(dialog, "checkRus")->isChecked());
}

// The rows pin two separate results, the ticked box and curServer. A serverActive that is absent,
// outside 1 to 4 or not an integer falls back to server 1, whose address is DefaultServer when
// stored and the built-in one otherwise.
void TestSettings::loadDerivesCurrentServer_data()
{
    QTest::addColumn<QVariant>("serverActive"); // invalid: not in the store
    QTest::addColumn<QString>("defaultServer"); // null: not in the store
    QTest::addColumn<QByteArray>("missingServerKey");
    QTest::addColumn<int>("expectedTicked");
    QTest::addColumn<QString>("expectedCurServer");

    QTest::newRow("serverActive absent") << QVariant() << QString() << QByteArray() << 1 << builtIn();
    QTest::newRow("serverActive 1") << QVariant(1) << QString() << QByteArray() << 1 << builtIn();
    QTest::newRow("serverActive 2") << QVariant(2) << QString() << QByteArray() << 2 << Server2Address;
    QTest::newRow("serverActive 3") << QVariant(3) << QString() << QByteArray() << 3 << Server3Address;
    QTest::newRow("serverActive 4") << QVariant(4) << QString() << QByteArray() << 4 << Server4Address;
    QTest::newRow("serverActive 0") << QVariant(0) << QString() << QByteArray() << 1 << builtIn();
    QTest::newRow("serverActive 5") << QVariant(5) << QString() << QByteArray() << 1 << builtIn();
    QTest::newRow("serverActive 7") << QVariant(7) << QString() << QByteArray() << 1 << builtIn();
    QTest::newRow("serverActive -2") << QVariant(-2) << QString() << QByteArray() << 1 << builtIn();
    QTest::newRow("serverActive non-numeric")
        << QVariant(QStringLiteral("three")) << QString() << QByteArray() << 1 << builtIn();
    // Text with a fraction is not rounded or cut to 2: the whole value counts as unusable and
    // server 1 is chosen.
    QTest::newRow("serverActive not an integer")
        << QVariant(QStringLiteral("2.5")) << QString() << QByteArray() << 1 << builtIn();
    QTest::newRow("DefaultServer honoured, serverActive absent")
        << QVariant() << MirrorAddress << QByteArray() << 1 << MirrorAddress;
    QTest::newRow("DefaultServer honoured, serverActive 7")
        << QVariant(7) << MirrorAddress << QByteArray() << 1 << MirrorAddress;
    // DefaultServer replaces the address of server 1 alone, so with server 4 active it has no
    // effect on curServer.
    QTest::newRow("DefaultServer ignored, serverActive 4")
        << QVariant(4) << MirrorAddress << QByteArray() << 4 << Server4Address;
    // The choice of box and the choice of address part ways here: box 3 stays ticked although
    // Server3 has no address, and curServer falls back to the built-in address.
    QTest::newRow("serverActive 3, Server3 missing")
        << QVariant(3) << QString() << QByteArray("Server3") << 3 << builtIn();
    // The fallback for a missing address is the built-in server even when DefaultServer is stored;
    // the mirror address shows up in field 1 but not in curServer.
    QTest::newRow("serverActive 2, Server2 missing, DefaultServer stored")
        << QVariant(2) << MirrorAddress << QByteArray("Server2") << 2 << builtIn();
}

void TestSettings::loadDerivesCurrentServer()
{
    QFETCH(QVariant, serverActive);
    QFETCH(QString, defaultServer);
    QFETCH(QByteArray, missingServerKey);
    QFETCH(int, expectedTicked);
    QFETCH(QString, expectedCurServer);

    const QList<QPair<QByteArray, QString>> servers = {
        {"Server2", Server2Address}, {"Server3", Server3Address}, {"Server4", Server4Address}};
    for (const auto &server : servers) {
        if (server.first != missingServerKey)
            store(server.first.constData(), server.second);
    }
    // An invalid QVariant means the key must be truly absent. Storing it anyway would create the
    // key and test a different case.
    if (serverActive.isValid())
        store("serverActive", serverActive);
    if (!defaultServer.isNull())
        store("DefaultServer", defaultServer);

    const Settings dialog;

    QCOMPARE(stored("curServer").toString(), expectedCurServer);
    QCOMPARE(tickedServer(dialog), expectedTicked);
    // Load never rewrites the active server's number, even when it is out of range.
    QCOMPARE(isStored("serverActive"), serverActive.isValid());
    // Compared as text because a settings backend may hand a number back as a string. An absent
    // key and an invalid QVariant both become empty strings, so this holds for those rows too.
    QCOMPARE(stored("serverActive").toString(), serverActive.toString());

    // Field 1 shows DefaultServer whichever server is active, for example in the row where server
    // 4 is ticked.
    QCOMPARE(field(dialog, 1)->text(), defaultServer.isNull() ? builtIn() : defaultServer);
    for (int i = 0; i < servers.size(); ++i) {
        // A missing address leaves its field empty. The built-in fallback goes into curServer and
        // is not shown as if the user had entered it. Index i maps to server i + 2, as the list
        // starts at Server2.
        const QString expected = servers[i].first == missingServerKey ? QString() : servers[i].second;
        QCOMPARE(field(dialog, i + 2)->text(), expected);
    }
}

void TestSettings::loadRewritesIndexNamesAndLang()
{
    // Built before the values below are stored, because construction would otherwise overwrite
    // them at once. The explicit LoadSettings then has to replace all four, including a curServer
    // that no longer follows from the other keys.
    Settings dialog;
    store("IndexFile", QStringLiteral("other-index.idx"));
    store("IndexForDelFile", QStringLiteral("other-delete.idx"));
    // A language the program lacks; the ones it has are kept (tst_translations).
    store("lang", QStringLiteral("xx"));
    store("curServer", QStringLiteral("http://stale.example.net/"));

    dialog.LoadSettings();

    QCOMPARE(stored("IndexFile").toString(), QStringLiteral("vireo-indexes.idx"));
    QCOMPARE(stored("IndexForDelFile").toString(), QStringLiteral("vireo-indexes-for-delete.idx"));
    QCOMPARE(stored("lang").toString(), QStringLiteral("default"));
    QCOMPARE(stored("curServer").toString(), builtIn());
}

void TestSettings::okSavesOnPress_data()
{
    QTest::addColumn<QVariant>("storedActive"); // invalid: not in the store
    QTest::addColumn<QString>("defaultServer"); // null: not in the store
    QTest::addColumn<QStringList>("typed");     // servers 2 to 4
    QTest::addColumn<int>("tick");              // 0: leave the box that load ticked
    QTest::addColumn<QStringList>("expectedServers");
    QTest::addColumn<int>("expectedActive");
    QTest::addColumn<QString>("expectedCurServer");

    QTest::newRow("server 1, built-in address, other fields still written")
        << QVariant() << QString()
        << QStringList{"http://two.example.net/", "", "http://four.example.net"} << 1
        << QStringList{"http://two.example.net/", "/", "http://four.example.net/"} << 1
        << builtIn();
    QTest::newRow("server 1, DefaultServer from the store")
        << QVariant(3) << MirrorAddress << QStringList{"", "", ""} << 1
        << QStringList{"/", "/", "/"} << 1 << MirrorAddress;
    QTest::newRow("server 2 typed without trailing slash")
        << QVariant() << QString() << QStringList{"http://two.example.net", "", ""} << 2
        << QStringList{"http://two.example.net/", "/", "/"} << 2
        << QStringLiteral("http://two.example.net/");
    QTest::newRow("server 2 typed with trailing slash")
        << QVariant() << QString() << QStringList{"http://two.example.net/pkg/", "", ""} << 2
        << QStringList{"http://two.example.net/pkg/", "/", "/"} << 2
        << QStringLiteral("http://two.example.net/pkg/");
    // A ticked server with an empty field saves "/" as curServer, with no fallback to the built-in
    // address or to DefaultServer. Load behaves differently when the key itself is missing.
    QTest::newRow("server 3 left empty")
        << QVariant() << MirrorAddress << QStringList{"http://two.example.net/", "", ""} << 3
        << QStringList{"http://two.example.net/", "/", "/"} << 3 << QStringLiteral("/");
    // Spaces are not trimmed, so the text ends in a space rather than a slash and the slash lands
    // after the trailing spaces.
    QTest::newRow("server 4 with spaces kept")
        << QVariant() << QString() << QStringList{"", "", "  http://four.example.net/x  "} << 4
        << QStringList{"/", "/", "  http://four.example.net/x  /"} << 4
        << QStringLiteral("  http://four.example.net/x  /");
    QTest::newRow("a lone slash is not doubled")
        << QVariant() << QString() << QStringList{"/", "", ""} << 2
        << QStringList{"/", "/", "/"} << 2 << QStringLiteral("/");
    // Load leaves the stored 7 alone and ticks box 1. OK saves the number of the ticked box, so 7
    // becomes 1 with no click on a server.
    QTest::newRow("serverActive 7 replaced by the box load ticked")
        << QVariant(7) << QString() << QStringList{"", "", ""} << 0
        << QStringList{"/", "/", "/"} << 1 << builtIn();
    QTest::newRow("non-numeric serverActive replaced")
        << QVariant(QStringLiteral("x")) << QString() << QStringList{"", "", "http://four.example.net/"}
        << 4 << QStringList{"/", "/", "http://four.example.net/"} << 4
        << QStringLiteral("http://four.example.net/");
}

void TestSettings::okSavesOnPress()
{
    QFETCH(QVariant, storedActive);
    QFETCH(QString, defaultServer);
    QFETCH(QStringList, typed);
    QFETCH(int, tick);
    QFETCH(QStringList, expectedServers);
    QFETCH(int, expectedActive);
    QFETCH(QString, expectedCurServer);

    if (storedActive.isValid())
        store("serverActive", storedActive);
    if (!defaultServer.isNull())
        store("DefaultServer", defaultServer);
    Settings dialog;
    QVERIFY(openLikeMainWindow(dialog));
    for (int i = 0; i < typed.size(); ++i)
        typeInto(field(dialog, i + 2), typed[i]);
    // Clicking box 1 when load has already ticked it changes nothing, because the button group is
    // exclusive.
    if (tick)
        useBox(dialog, tick)->click();
    // Changed from outside while the dialog is open; OK writes the fixed values again.
    store("IndexFile", QStringLiteral("other-index.idx"));
    store("IndexForDelFile", QStringLiteral("other-delete.idx"));
    // The dialog was opened with no language stored, so its default box is ticked, and OK is
    // expected to put "default" back over this value.
    store("lang", QStringLiteral("ru"));

    auto *ok = widget<QPushButton>(dialog, "OkButton");
    // A press without a release tells a save on press from a save on click; a handler that waited
    // for the full click would leave the dialog open here.
    QTest::mousePress(ok, Qt::LeftButton);
    // Still held down: the press alone has saved and closed.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(stored("serverActive").toInt(), expectedActive);
    QTest::mouseRelease(ok, Qt::LeftButton);

    // Read after the release, so these also show that letting the button go does not alter what
    // the press saved.
    QCOMPARE(stored("Server2").toString(), expectedServers[0]);
    QCOMPARE(stored("Server3").toString(), expectedServers[1]);
    QCOMPARE(stored("Server4").toString(), expectedServers[2]);
    QCOMPARE(stored("curServer").toString(), expectedCurServer);
    QCOMPARE(stored("IndexFile").toString(), QStringLiteral("vireo-indexes.idx"));
    QCOMPARE(stored("IndexForDelFile").toString(), QStringLiteral("vireo-indexes-for-delete.idx"));
    QCOMPARE(stored("lang").toString(), QStringLiteral("default"));
    // OK must not create DefaultServer from the text of field 1, nor remove it when it was stored.
    // Otherwise the current built-in address would be frozen into the store and override a later
    // one.
    QCOMPARE(isStored("DefaultServer"), !defaultServer.isNull());
}

void TestSettings::closingWithoutOkDiscardsEdits_data()
{
    QTest::addColumn<QString>("closeBy");

    QTest::newRow("Cancel pressed") << "cancel";
    QTest::newRow("Escape key") << "escape";
    QTest::newRow("window closed") << "close";
}

// Makes three kinds of edit: an address for a server that has none stored, a changed address, and
// a different active server. The way of closing varies by row, and the same checks follow for
// each.
void TestSettings::closingWithoutOkDiscardsEdits()
{
    QFETCH(QString, closeBy);

    store("Server3", Server3Address);
    store("serverActive", 3);
    Settings dialog;
    QVERIFY(openLikeMainWindow(dialog));
    typeInto(field(dialog, 2), QStringLiteral("http://typed.example.net"));
    typeInto(field(dialog, 3), QStringLiteral("http://edited.example.net/"));
    useBox(dialog, 4)->click();
    QCOMPARE(tickedServer(dialog), 4);

    if (closeBy == QLatin1String("cancel")) {
        auto *cancel = widget<QPushButton>(dialog, "CancelButton");
        // Cancel acts on the press as OK does, so the dialog must be gone before the release.
        QTest::mousePress(cancel, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QTest::mouseRelease(cancel, Qt::LeftButton);
    } else if (closeBy == QLatin1String("escape")) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
    } else {
        QVERIFY(dialog.close());
    }
    QVERIFY(!dialog.isVisible());

    QCOMPARE(stored("Server3").toString(), Server3Address);
    QCOMPARE(stored("serverActive").toInt(), 3);
    // Server2 was typed into and box 4 was ticked, yet neither key may exist. Even a bare "/"
    // would mean that the save code had run.
    QVERIFY(!isStored("Server2"));
    QVERIFY(!isStored("Server4"));
    QCOMPARE(stored("curServer").toString(), Server3Address);

    // Reopens the same object, whose widgets still held the edits. Server2 has no stored value, so
    // load must actively clear field 2 rather than skip it because the key is absent.
    QVERIFY(openLikeMainWindow(dialog));
    QVERIFY(field(dialog, 2)->text().isEmpty());
    QCOMPARE(field(dialog, 3)->text(), Server3Address);
    QCOMPARE(tickedServer(dialog), 3);
}

void TestSettings::dialogShape()
{
    Settings dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("Settings"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Vireo-Updater :: Settings"));
    QCOMPARE(dialog.windowModality(), Qt::WindowModal);
    QCOMPARE(dialog.size(), QSize(560, 230));
    QCOMPARE(dialog.minimumSize(), QSize(560, 230));
    // The maximum is one pixel wider than the minimum, so the width can vary between 560 and 561
    // while the height cannot change. The resize at the end of this test relies on these limits.
    QCOMPARE(dialog.maximumSize(), QSize(561, 230));
    QCOMPARE(dialog.locale(), QLocale(QLocale::English, QLocale::UnitedStates));

    auto *tabs = widget<QTabWidget>(dialog, "tabWidget");
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->currentWidget(), widget<QWidget>(dialog, "tab"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("Server"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Lang"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Downloads"));
    QVERIFY(tabs->widget(2)->isEnabled());
    QVERIFY(tabs->toolTip().isEmpty());
    QVERIFY(tabs->widget(0)->isEnabled());
    QCOMPARE(tabs->widget(1), widget<QWidget>(dialog, "tab_2"));
    QVERIFY(tabs->widget(1)->isEnabled());

    auto *byDefault = widget<QCheckBox>(dialog, "checkDefault");
    auto *rus = widget<QCheckBox>(dialog, "checkRus");
    auto *eng = widget<QCheckBox>(dialog, "checkEng");
    auto *deu = widget<QCheckBox>(dialog, "checkDeu");
    auto *fra = widget<QCheckBox>(dialog, "checkFra");
    QVERIFY(rus->isEnabled());
    QVERIFY(eng->isEnabled());
    QVERIFY(byDefault->isChecked());
    QVERIFY(!eng->isChecked());
    QVERIFY(!rus->isChecked());

    // Searching direct children only also pins the ownership: the group belongs to the dialog
    // itself, not to the language tab.
    auto *langGroup = dialog.findChild<QButtonGroup *>("LangGroup", Qt::FindDirectChildrenOnly);
    QVERIFY(langGroup);
    QVERIFY(langGroup->exclusive());
    // The list follows the order in which the boxes were added to the group, so reordering them in
    // the form makes this fail.
    QCOMPARE(langGroup->buttons(), (QList<QAbstractButton *>{byDefault, eng, rus, deu, fra}));

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Asking for 900 by 500 is cut down to the maximum, 561 by 230.
    dialog.resize(900, 500);
    QCOMPARE(dialog.size(), QSize(561, 230));
}

void TestSettings::serverButtonsAreExclusive()
{
    Settings dialog;
    auto *group = dialog.findChild<QButtonGroup *>("CheckGroup", Qt::FindDirectChildrenOnly);
    QVERIFY(group);
    QVERIFY(group->exclusive());
    QCOMPARE(group->buttons(), (QList<QAbstractButton *>{useBox(dialog, 1), useBox(dialog, 2),
                                                         useBox(dialog, 3), useBox(dialog, 4)}));

    useBox(dialog, 3)->click();
    QCOMPARE(tickedServer(dialog), 3);
    // A second click on the ticked box must not untick it. Exclusive groups give this guarantee,
    // which means that a save finds a ticked server.
    useBox(dialog, 3)->click();
    QCOMPARE(tickedServer(dialog), 3);
    useBox(dialog, 1)->click();
    QCOMPARE(tickedServer(dialog), 1);
}

void TestSettings::serverGridLayout()
{
    const Settings dialog;
    auto *grid = dialog.findChild<QGridLayout *>("gridLayout_2");
    QVERIFY(grid);
    QCOMPARE(grid->spacing(), 6);
    QCOMPARE(grid->contentsMargins(), QMargins());
    QCOMPARE(grid->parentWidget(), widget<QWidget>(dialog, "layoutWidget"));
    QCOMPARE(grid->parentWidget()->geometry(), QRect(10, 9, 511, 121));

    // Row r holds server r + 1, with its label, address field and Use box from left to right. The
    // first label carries no number, unlike the others.
    const char *const cells[4][3] = {{"label", "server1", "checkBox_1"},
                                     {"label_2", "server2", "checkBox_2"},
                                     {"label_3", "server3", "checkBox_3"},
                                     {"label_4", "server4", "checkBox_4"}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            QLayoutItem *item = grid->itemAtPosition(row, column);
            // An empty cell gives a null item, and an item may hold a layout or spacer instead of
            // a widget, so both are checked before the name is read.
            QVERIFY(item && item->widget());
            QCOMPARE(item->widget()->objectName(), QLatin1String(cells[row][column]));
        }
    }
}

void TestSettings::texts_data()
{
    QTest::addColumn<QByteArray>("name");
    // The test looks for a null string, not an empty one, so a row with an empty non-null text
    // would still be compared.
    QTest::addColumn<QString>("text"); // null: a line edit, whose text is data
    QTest::addColumn<QString>("toolTip");

    const QString useTip = QStringLiteral("The program will use the selected server");
    for (int server = 1; server <= 4; ++server) {
        const QByteArray n = QByteArray::number(server);
        QTest::addRow("label of server %d", server)
            << (server == 1 ? QByteArray("label") : "label_" + n)
            << QStringLiteral("Server %1:").arg(server) << QString();
        QTest::addRow("field of server %d", server)
            << "server" + n << QString() << QStringLiteral("Server address #%1").arg(server);
        QTest::addRow("Use box of server %d", server)
            << "checkBox_" + n << QStringLiteral("Use") << useTip;
    }
    QTest::newRow("other servers box")
        << QByteArray("useOtherServers") << QStringLiteral("Use the other servers when the active one fails")
        << QStringLiteral("When the selected server cannot give the index, the next server gives it; servers with "
                          "the same index share the downloads");
    QTest::newRow("Cancel") << QByteArray("CancelButton") << QStringLiteral("Cancel")
                            << QStringLiteral("Click to cancel changes");
    QTest::newRow("OK") << QByteArray("OkButton") << QStringLiteral("OK")
                        << QStringLiteral("Click to save changes");
    QTest::newRow("Russian, in Cyrillic")
        << QByteArray("checkRus") << QString::fromUtf8("\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba"
                                                       "\xd0\xb8\xd0\xb9")
        << QString();
    QTest::newRow("English") << QByteArray("checkEng") << QStringLiteral("English") << QString();
}

void TestSettings::texts()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);

    const Settings dialog;
    const auto *target = widget<QWidget>(dialog, name.constData());
    QVERIFY2(target, name.constData());
    // Reading the text as a property works for labels, check boxes and buttons alike, without a
    // cast to the concrete class.
    if (!text.isNull())
        QCOMPARE(target->property("text").toString(), text);
    QCOMPARE(target->toolTip(), toolTip);
    QVERIFY(target->whatsThis().isEmpty());
}


// Numbers outside the range move to its nearest end: 40 becomes 16 and 0 becomes 1 for downloads
// at once, and a rate of -7 becomes 0. Text that is not a number gives the default instead, so
// "many" shows 6. Treating it as 0 would have given 1.
void TestSettings::downloadsTab_data()
{
    QTest::addColumn<QVariant>("storedAtOnce");
    QTest::addColumn<QVariant>("storedRate");
    QTest::addColumn<int>("shownAtOnce");
    QTest::addColumn<int>("shownRate");
    QTest::newRow("nothing stored: the defaults") << QVariant() << QVariant() << 6 << 0;
    QTest::newRow("stored values") << QVariant(3) << QVariant(250) << 3 << 250;
    QTest::newRow("out of range") << QVariant(40) << QVariant(-7) << 16 << 0;
    QTest::newRow("below the range") << QVariant(0) << QVariant(0) << 1 << 0;
    QTest::newRow("not numbers") << QVariant("many") << QVariant("fast") << 6 << 0;
}

void TestSettings::downloadsTab()
{
    QFETCH(QVariant, storedAtOnce);
    QFETCH(QVariant, storedRate);
    QFETCH(int, shownAtOnce);
    QFETCH(int, shownRate);
    if (storedAtOnce.isValid())
        store("DownloadsAtOnce", storedAtOnce);
    if (storedRate.isValid())
        store("DownloadRateLimit", storedRate);
    // The helpers are checked before the dialog exists, so they must correct a bad stored value on
    // their own, and the spin boxes must then show the same numbers.
    QCOMPARE(SettingsKeys::downloadsAtOnce(), shownAtOnce);
    // The rate is stored and shown in units of 1024 bytes, while this helper answers in bytes: 250
    // gives 256000.
    QCOMPARE(SettingsKeys::downloadRateLimitBytesPerSecond(), qint64(shownRate) * 1024);

    Settings dialog;
    QVERIFY(openLikeMainWindow(dialog));
    auto *atOnce = widget<QSpinBox>(dialog, "downloadsAtOnce");
    auto *rate = widget<QSpinBox>(dialog, "downloadRateLimit");
    QCOMPARE(atOnce->value(), shownAtOnce);
    QCOMPARE(rate->value(), shownRate);
    QCOMPARE(atOnce->minimum(), 1);
    QCOMPARE(atOnce->maximum(), 16);
    QCOMPARE(rate->minimum(), 0);
    QCOMPARE(widget<QLabel>(dialog, "labelDownloadsAtOnce")->text(), QStringLiteral("Downloads at once"));
    QCOMPARE(widget<QLabel>(dialog, "labelDownloadRateLimit")->text(), QStringLiteral("Limit download rate"));

    atOnce->setValue(12);
    rate->setValue(512);
    QTest::mousePress(widget<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
    // The stored number stays in the unit of the spin box, 512, and the multiplication to 524288
    // happens when the helper reads it.
    QCOMPARE(stored("DownloadsAtOnce").toInt(), 12);
    QCOMPARE(stored("DownloadRateLimit").toInt(), 512);
    QCOMPARE(SettingsKeys::downloadRateLimitBytesPerSecond(), qint64(512 * 1024));
}

// An absent key counts as on, so a store without it behaves like one where the box was ticked.
void TestSettings::otherServersBox_data()
{
    QTest::addColumn<QVariant>("storedValue");
    QTest::addColumn<bool>("shown");
    QTest::newRow("nothing stored: on") << QVariant() << true;
    QTest::newRow("turned off") << QVariant(false) << false;
    QTest::newRow("turned on") << QVariant(true) << true;
}

void TestSettings::otherServersBox()
{
    QFETCH(QVariant, storedValue);
    QFETCH(bool, shown);
    if (storedValue.isValid())
        store("UseOtherServers", storedValue);

    Settings dialog;
    QVERIFY(openLikeMainWindow(dialog));
    auto *box = widget<QCheckBox>(dialog, "useOtherServers");
    QVERIFY(box);
    QCOMPARE(box->isChecked(), shown);
    // On the Server tab, beside the servers it is about.
    QVERIFY(widget<QWidget>(dialog, "tab")->isAncestorOf(box));

    // Flipping the loaded state makes OK write the opposite value, so both true and false are
    // saved across the rows.
    box->click();
    QTest::mousePress(widget<QPushButton>(dialog, "OkButton"), Qt::LeftButton);
    QCOMPARE(stored("UseOtherServers").toBool(), !shown);
    // The pointer in box remains valid because the same dialog is loaded and shown again, this
    // time from the value just saved.
    QVERIFY(openLikeMainWindow(dialog));
    QCOMPARE(box->isChecked(), !shown);
}

// The numbers come out in ascending order. A server is left out when its address equals the
// primary's, when it is missing or just "/", or when a lower number already has that address.
// Server 1 takes part with DefaultServer if stored, otherwise with the built-in address.
void TestSettings::otherServersInOrder_data()
{
    QTest::addColumn<QVariantMap>("storedValues");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QVector<int>>("numbers");

    QTest::newRow("nothing stored: the built-in server") << QVariantMap() << Server2Address << QVector<int>{1};
    // The match is made on the address, not on serverActive, which none of these rows store.
    // Server 2 holds the primary address and drops out, leaving 1 and 3.
    QTest::newRow("the primary server is left out")
        << QVariantMap{{"Server2", Server2Address}, {"Server3", Server3Address}} << Server2Address << QVector<int>{1, 3};
    QTest::newRow("the built-in server as the primary")
        << QVariantMap{{"Server2", Server2Address}, {"Server4", Server4Address}} << builtIn() << QVector<int>{2, 4};
    QTest::newRow("empty fields, stored as a slash")
        << QVariantMap{{"Server2", "/"}, {"Server3", "/"}, {"Server4", Server4Address}} << builtIn() << QVector<int>{4};
    // Servers 3 and 4 share one address, so the lower number stands for both and the same host is
    // not tried twice.
    QTest::newRow("one address under two servers")
        << QVariantMap{{"Server3", Server3Address}, {"Server4", Server3Address}} << builtIn() << QVector<int>{3};
    QTest::newRow("server 1 stored at the primary's address")
        << QVariantMap{{"DefaultServer", MirrorAddress}, {"Server3", Server3Address}} << MirrorAddress << QVector<int>{3};
    // Turning the option off gives an empty list even though servers 1 and 3 would otherwise
    // qualify.
    QTest::newRow("turned off")
        << QVariantMap{{"UseOtherServers", false}, {"Server3", Server3Address}} << Server2Address << QVector<int>{};
}

void TestSettings::otherServersInOrder()
{
    QFETCH(QVariantMap, storedValues);
    QFETCH(QString, primary);
    QFETCH(QVector<int>, numbers);
    // The map is walked in key order, but the order of storing has no effect on the result, since
    // the expected order comes from the server numbers.
    for (auto it = storedValues.cbegin(); it != storedValues.cend(); ++it)
        store(it.key().toLatin1().constData(), it.value());

    const QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
    QCOMPARE(SettingsKeys::otherServerNumbers(settings, primary), numbers);
}

VIREO_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
