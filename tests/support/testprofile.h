#pragma once

#include <QTemporaryDir>
#include <QString>

// A throw-away home and configuration folder for one test executable. It is set up before the
// application object exists, so QSettings, QDir::homePath() and QStandardPaths all point into it.
class TestProfile
{
public:
    TestProfile();
    ~TestProfile();

    QString home() const { return homeDir.path(); }
    // Removes every stored setting, for tests that need an empty store.
    static void clearSettings();

private:
    QTemporaryDir homeDir;
};

// Like QTEST_MAIN, with a private home folder made before QApplication.
#define VIREO_TEST_MAIN(TestObject)                       \
    int main(int argc, char *argv[])                      \
    {                                                     \
        TestProfile profile;                              \
        QApplication app(argc, argv);                     \
        app.setAttribute(Qt::AA_Use96Dpi, true);          \
        TestObject tc;                                    \
        QTEST_SET_MAIN_SOURCE_PATH                        \
        return QTest::qExec(&tc, argc, argv);             \
    }
