/*
 * Checks how the simulator's folder is derived from the chosen program file and which file filter
 * is offered, with the platform passed as an argument so that every platform's rules run on any
 * build machine.
 */
#include "simulatorlocation.h"
#include "testprofile.h"

#include <QtTest>

using SimulatorLocation::Platform;

// Lets QtTest keep a Platform in a data column; it must stand at global scope, before the first
// use.
Q_DECLARE_METATYPE(SimulatorLocation::Platform)

class TestSimulatorLocation : public QObject
{
    Q_OBJECT

private slots:
    void installationFolder_data()
    {
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("folder");

        QTest::newRow("macOS bundle") << Platform::MacOs << "/Applications/X-Plane 11/X-Plane.app"
                                      << "/Applications/X-Plane 11/";
        QTest::newRow("Linux executable") << Platform::OtherUnix
                                          << "/home/pilot/X-Plane 12/X-Plane-x86_64"
                                          << "/home/pilot/X-Plane 12/";
        // On Unix a backslash is an ordinary character of a name, so it neither ends a folder nor
        // gets replaced.
        QTest::newRow("Linux, backslash in a folder name")
            << Platform::OtherUnix << "/home/pilot/X\\Plane/X-Plane-x86_64" << "/home/pilot/X\\Plane/";
        QTest::newRow("Windows executable") << Platform::Windows << "C:/X-Plane 12/X-Plane.exe"
                                            << "C:/X-Plane 12/";
        // At a drive root the slash stays: "D:/", not "D:".
        QTest::newRow("Windows, drive root") << Platform::Windows << "D:/X-Plane.exe" << "D:/";
        QTest::newRow("Windows, network share")
            << Platform::Windows << "//nas/sims/X-Plane 12/X-Plane.exe" << "//nas/sims/X-Plane 12/";
        // Windows accepts both separators, and the result has forward slashes only.
        QTest::newRow("Windows, native separators")
            << Platform::Windows << "C:\\Program Files\\X-Plane 12\\X-Plane.exe"
            << "C:/Program Files/X-Plane 12/";
        QTest::newRow("Windows, mixed separators")
            << Platform::Windows << "E:/Sims\\X-Plane 11/X-Plane.exe" << "E:/Sims/X-Plane 11/";
    }

    // The name after the last separator is dropped and the separator kept, so
    // "/Applications/X-Plane 11/X-Plane.app" gives "/Applications/X-Plane 11/".
    void installationFolder()
    {
        QFETCH(Platform, platform);
        QFETCH(QString, chosen);
        QFETCH(QString, folder);
        QCOMPARE(SimulatorLocation::installationFolderOf(chosen, platform), folder);
    }

    // What the user is offered to pick on each platform; a Linux build shows only its own.
    void fileDialogFilter_data()
    {
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<QString>("filter");

        // In a Qt filter the pattern in brackets does the matching; the text before it is only
        // shown.
        QTest::newRow("macOS") << Platform::MacOs << "X-Plane*.app (X-Plane*.app)";
        QTest::newRow("Windows") << Platform::Windows << "X-Plane*.exe (X-Plane*.exe)";
        QTest::newRow("Linux") << Platform::OtherUnix << "X-Plane* (X-Plane*)";
    }

    void fileDialogFilter()
    {
        QFETCH(Platform, platform);
        QFETCH(QString, filter);
        QCOMPARE(SimulatorLocation::fileDialogFilter(platform), filter);
    }
};

VIREO_TEST_MAIN(TestSimulatorLocation)
#include "tst_simulatorlocation.moc"
