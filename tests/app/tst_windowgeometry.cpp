/*
 * Checks which stored window frames count as usable, once as a plain calculation and once through
 * the real main window. fitsScreens() hands made-up screens and frames to WindowPlacement, so
 * limits can be met exactly and missed by one pixel. storedGeometryAtStart() writes a position and
 * size to the settings, opens a MainWindow and compares where it ends up. Both run after init(),
 * which clears the settings before each data row so that no row sees what another stored.
 */
#include "mainwindow.h"
#include "settingskeys.h"
#include "testprofile.h"
#include "windowplacement.h"

#include <QApplication>
#include <QSettings>
#include <QtTest>

using Screens = QList<QRect>;

Q_DECLARE_METATYPE(Screens)

namespace {

// Where the window must open, together with DefaultSize, when the stored geometry is turned down.
const QPoint DefaultPosition(200, 200);
const QSize DefaultSize(850, 615);
// Handed to fitsScreens() as the smallest size the window can have. A frame of this size passes on
// a smaller screen too, because the window could not shrink to fit there.
const QSize MinimumSize(850, 615);

// A desktop of 1920 x 1080 with a task bar of 40 along the bottom.
const QRect Desktop(0, 0, 1920, 1040);

} // namespace

class TestWindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void init() { TestProfile::clearSettings(); }

    void fitsScreens_data()
    {
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<bool>("fits");

        const Screens one{Desktop};
        QTest::newRow("default place") << one << QRect(200, 200, 850, 615) << true;
        QTest::newRow("the whole available area") << one << Desktop << true;
        QTest::newRow("one pixel wider than the screen") << one << QRect(0, 0, 1921, 900) << false;
        QTest::newRow("one pixel taller than the screen") << one << QRect(0, 0, 900, 1041) << false;
        // 850 x 615 exceeds 800 x 600 in both directions, yet passes as it is the minimum size.
        // The next row is one pixel wider, 851, and fails, so the exception covers no more than
        // the minimum.
        QTest::newRow("screen smaller than the window can be")
            << Screens{QRect(0, 0, 800, 600)} << QRect(0, 0, 850, 615) << true;
        QTest::newRow("larger than the smallest window on a small screen")
            << Screens{QRect(0, 0, 800, 600)} << QRect(0, 0, 851, 615) << false;
        QTest::newRow("absurd size") << one << QRect(0, 0, 100000, 100000) << false;
        QTest::newRow("largest widget size") << one << QRect(0, 0, 16777215, 16777215) << false;
        // A negative or zero size must be turned down even though the corner at (200, 200) lies on
        // the screen.
        QTest::newRow("negative size") << one << QRect(QPoint(200, 200), QSize(-850, -615)) << false;
        QTest::newRow("zero size") << one << QRect(QPoint(200, 200), QSize(0, 0)) << false;
        QTest::newRow("far right of the screen") << one << QRect(50000, 200, 850, 615) << false;
        QTest::newRow("far above the screen") << one << QRect(200, -50000, 850, 615) << false;
        QTest::newRow("title bar one pixel above the top")
            << one << QRect(200, -1, 850, 615) << false;
        // The available height ends at 1040, so a top at 1020 leaves 20 pixels in view and 1021
        // leaves 19.
        QTest::newRow("title bar just on the bottom edge")
            << one << QRect(200, 1020, 850, 615) << true;
        QTest::newRow("title bar one pixel below that")
            << one << QRect(200, 1021, 850, 615) << false;
        // Of 850 pixels starting at -750, 100 are on the screen; starting at -751 it is 99. On the
        // right, 1920 - 1820 is 100 as well.
        QTest::newRow("mostly off to the left, 100 pixels left to grab")
            << one << QRect(-750, 100, 850, 615) << true;
        QTest::newRow("99 pixels left to grab") << one << QRect(-751, 100, 850, 615) << false;
        QTest::newRow("mostly off to the right, 100 pixels left to grab")
            << one << QRect(1820, 100, 850, 615) << true;

        // The second screen is 360 pixels shorter, so the area below it, from y = 720 on, belongs
        // to no screen.
        const Screens sideBySide{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 720)};
        // The frame runs from x = 1000 to 3000. It is wider than either screen and fits because
        // the two together are 3200 wide.
        QTest::newRow("across two screens") << sideBySide << QRect(1000, 100, 2000, 600) << true;
        QTest::newRow("on the second screen") << sideBySide << QRect(2000, 50, 850, 615) << true;
        QTest::newRow("below the shorter screen, beside the taller one")
            << sideBySide << QRect(2000, 800, 850, 615) << false;
        QTest::newRow("screen left of the main one")
            << Screens{QRect(-1920, 0, 1920, 1080), QRect(0, 0, 1920, 1080)}
            << QRect(-1500, 100, 850, 615) << true;
        // An empty list must give false, so a frame does not pass for lack of a screen to compare
        // it with.
        QTest::newRow("no screen at all") << Screens{} << QRect(200, 200, 850, 615) << false;
    }

    void fitsScreens()
    {
        QFETCH(Screens, screens);
        QFETCH(QRect, frame);
        QFETCH(bool, fits);
        QCOMPARE(WindowPlacement::fitsScreens(frame, screens, MinimumSize), fits);
    }

    // On the test platform's one screen, from its top-left corner.
    void storedGeometryAtStart_data()
    {
        QTest::addColumn<QVariant>("storedPosition");
        QTest::addColumn<QVariant>("storedSize");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("size");

        QTest::newRow("fits the screen")
            << QVariant(QPoint(120, 130)) << QVariant(QSize(850, 615)) << QPoint(120, 130)
            << QSize(850, 615);
        QTest::newRow("partly off the screen, still to be grabbed")
            << QVariant(QPoint(-300, 100)) << QVariant(QSize(850, 615)) << QPoint(-300, 100)
            << QSize(850, 615);
        // An invalid QVariant stands for a missing key: the test then writes no size, and the
        // window pairs the stored position with the default size.
        QTest::newRow("only a position stored")
            << QVariant(QPoint(50, 60)) << QVariant() << QPoint(50, 60) << DefaultSize;
        QTest::newRow("far off every screen")
            << QVariant(QPoint(50000, 50000)) << QVariant(QSize(850, 615)) << DefaultPosition
            << DefaultSize;
        QTest::newRow("far to the left and above")
            << QVariant(QPoint(-40000, -40000)) << QVariant(QSize(850, 615)) << DefaultPosition
            << DefaultSize;
        // The position alone would be usable, but a bad size discards both values.
        QTest::newRow("absurd size") << QVariant(QPoint(120, 130)) << QVariant(QSize(100000, 100000))
                                     << DefaultPosition << DefaultSize;
        QTest::newRow("largest widget size")
            << QVariant(QPoint(0, 0)) << QVariant(QSize(16777215, 16777215)) << DefaultPosition
            << DefaultSize;
        QTest::newRow("negative size") << QVariant(QPoint(120, 130)) << QVariant(QSize(-850, -615))
                                       << DefaultPosition << DefaultSize;
        QTest::newRow("position that is no point")
            << QVariant(QStringLiteral("top left")) << QVariant(QSize(850, 615)) << DefaultPosition
            << DefaultSize;
        QTest::newRow("size that is no size")
            << QVariant(QPoint(120, 130)) << QVariant(QStringLiteral("large")) << DefaultPosition
            << DefaultSize;
    }

    void storedGeometryAtStart()
    {
        QFETCH(QVariant, storedPosition);
        QFETCH(QVariant, storedSize);
        QFETCH(QPoint, position);
        QFETCH(QSize, size);
        {
            // The inner block ends the life of this object before the window is built; its
            // destructor writes pending changes out.
            QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
            settings.setValue(SettingsKeys::Pos, storedPosition);
            if (storedSize.isValid())
                settings.setValue(SettingsKeys::Size, storedSize);
        }

        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(window.pos(), position);
        QCOMPARE(window.size(), size);
    }
};

VIREO_TEST_MAIN(TestWindowGeometry)
#include "tst_windowgeometry.moc"
