#include "collectionfixture.h"
#include "httptestserver.h"
#include "settingskeys.h"
#include "syncfixture.h"
#include "targetlock.h"
#include "testprofile.h"

#include <QApplication>
#include <QtTest>

// Two programs on one target under Windows' own file lock: a run of vireo-sync meets the lock
// another program holds (here this test, as the window would), is told, and changes nothing;
// once the holder has ended, it is let in.
class SyncWindowsLockTest : public QObject, protected SyncFixture
{
    Q_OBJECT

public:
    SyncWindowsLockTest() : SyncFixture(QStringLiteral(VIREO_SYNC_EXECUTABLE)) {}

private slots:
    void initTestCase() { QVERIFY(server.start()); }
    void init() { renewWork(); }

    void aSecondProgramWaitsForTheFirst()
    {
        const QList<CollectionFixture::Package> packages{{"Package A", {{"a.obj", "the new edition"}}}};
        publish(packages);
        // A target inside the plugin's folder refreshes the plugin's data files too.
        for (const char *name : SettingsKeys::PluginDataFileNames)
            QVERIFY(CollectionFixture::writeFile(serverRoot + "/" + name, "data"));
        const QStringList update = withServerAndTarget({"update", "--all"});
        auto holder = std::make_unique<TargetLock>(target);
        QCOMPARE(holder->tryLock(), TargetLock::State::Held);

        const SyncRun refused = runSync(update);
        QVERIFY2(refused.exitCode == 3, qPrintable(describe(refused)));
        QCOMPARE(QString::fromUtf8(refused.err),
                 QStringLiteral("vireo-sync: Another update of %1 is running.\n").arg(target));
        QVERIFY(!QFileInfo::exists(target + "/Package A/a.obj"));

        holder.reset();
        const SyncRun admitted = runSync(update);
        QVERIFY2(admitted.exitCode == 0, qPrintable(describe(admitted)));
        QCOMPARE(CollectionFixture::readFile(target + "/Package A/a.obj"), QByteArray("the new edition"));
    }
};

VIREO_TEST_MAIN(SyncWindowsLockTest)
#include "tst_syncwindowslock.moc"
