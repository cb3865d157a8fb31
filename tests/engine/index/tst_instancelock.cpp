/*
 * Checks that one running program at a time holds the lock of a configuration folder, and that the
 * lock is neither lost too early nor kept after its holder has died. The first tests use
 * InstanceLock objects directly, the next run Launcher inside this process, and the last start the
 * built program as child processes. The children get the test's temporary home through their
 * environment, and the lock path is worked out from that same home, so the process id in the lock
 * file can be compared with theirs.
 */
#include "childprocess.h"
#include "instancelock.h"
#include "launcher.h"
#include "mainwindow.h"
#include "testprofile.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Compared in full with what Launcher tells and searched for in the program's error output, so a
// change of the wording there has to be made here too.
const QString AlreadyRunning = QStringLiteral("Vireo-Updater is already running.");

// The process id written into a lock file, or 0 while there is none.
qint64 holderOf(const QString &lockFilePath)
{
    qint64 pid = 0;
    QString host;
    QString application;
    // getLockInfo() only reads the file and takes no lock, so polling does not get in the way of
    // the programs under test.
    return QLockFile(lockFilePath).getLockInfo(&pid, &host, &application) ? pid : 0;
}

// The program itself, run as a user would run it, in a home folder of its own.
class Program
{
public:
    explicit Program(const QString &home)
    {
        // Starts from the inherited environment and replaces what would lead to the real home or
        // need a display.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        environment.insert("XDG_CONFIG_HOME", home + "/.config");
        environment.insert("XDG_RUNTIME_DIR", home + "/.runtime");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        // Relative to the test's own binary, so the program has to be built one folder above it.
        process.setProgram(QCoreApplication::applicationDirPath() + "/../vireo-updater");
    }
    ~Program()
    {
        process.kill();
        process.waitForFinished();
    }

    bool start()
    {
        process.start();
        return process.waitForStarted();
    }
    qint64 pid() const { return process.processId(); }
    void kill()
    {
        process.kill();
        // Reaped, so that its process id is really gone.
        process.waitForFinished();
    }
    // Each read empties the process's buffer and the text may arrive in pieces, so the output is
    // collected and the whole of it searched, for up to 20 seconds.
    bool waitForError(const QString &text)
    {
        return QTest::qWaitFor([&] {
            errorOutput += process.readAllStandardError();
            return QString::fromLocal8Bit(errorOutput).contains(text);
        }, 20000);
    }
    QString errors()
    {
        errorOutput += process.readAllStandardError();
        return QString::fromLocal8Bit(errorOutput);
    }

private:
    ChildProcess process;
    QByteArray errorOutput;
};

} // namespace

class TestInstanceLock : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;

    QString lockFilePath() const
    {
        // This InstanceLock is made only to ask for the path and never locks. The folder must
        // match the one the program derives from the home set in Program.
        return InstanceLock(home->path() + "/.config/Vireo-Updater").lockFilePath();
    }

    // A started process has not necessarily taken its lock yet, so the file is polled until it
    // names the program's process id.
    bool waitForHolder(const Program &program) const
    {
        return QTest::qWaitFor([&] { return holderOf(lockFilePath()) == program.pid(); }, 20000);
    }

private slots:
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(home->path()).mkpath(".runtime"));
        // A runtime folder is expected to be open to its owner only; Qt warns about other
        // permissions.
        QFile::setPermissions(home->path() + "/.runtime",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void oneHolderAtATime()
    {
        // The folder does not exist yet, so tryLock() has to create it.
        const QString folder = home->path() + "/not/yet/made";
        auto first = std::make_unique<InstanceLock>(folder);
        InstanceLock second(folder);

        QVERIFY(first->tryLock());
        QVERIFY(!second.tryLock());
        // Asked after the failed attempt, which is what it explains.
        QVERIFY(second.isHeldByAnother());
        first.reset();
        QVERIFY(second.tryLock());
    }

    // QLockFile by default takes a lock for stale once its file is more than 30 seconds old.
    // Setting the file's time back by a day shows that age alone does not cost a living holder its
    // lock.
    void longHeldLockIsNotStale()
    {
        InstanceLock first(home->path());
        QVERIFY(first.tryLock());
        QFile lockFile(first.lockFilePath());
        // WriteOnly alone would truncate the file and erase the holder's details.
        QVERIFY(lockFile.open(QIODevice::ReadWrite));
        QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addDays(-1),
                                     QFileDevice::FileModificationTime));
        lockFile.close();

        InstanceLock second(home->path());
        QVERIFY(!second.tryLock());
        QVERIFY(second.isHeldByAnother());
    }

    void lockThatCannotBeMadeIsHeldByNoOne()
    {
        const QString inTheWay = home->path() + "/file";
        QFile file(inTheWay);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        // No lock file can be made below a regular file. The failure must differ from a lock held
        // elsewhere, because a start goes on in this case and ends in the other.
        InstanceLock lock(inTheWay);
        QVERIFY(!lock.tryLock());
        QVERIFY(!lock.isHeldByAnother());
    }

    void startWhileLockedTellsTheUserAndEnds()
    {
        // Without a folder the lock uses the default one, the same that Launcher tries, so the run
        // below finds it taken.
        InstanceLock other;
        QVERIFY(other.tryLock());
        QStringList told;
        // Should the run show its window after all, this ends it instead of waiting for a user.
        QTimer closer;
        closer.setSingleShot(true);
        connect(&closer, &QTimer::timeout, [] { QApplication::closeAllWindows(); });
        closer.start(0);

        const int exitCode = Launcher([&](const QString &text) { told << text; }).run();

        QCOMPARE(told, QStringList{AlreadyRunning});
        QCOMPARE(exitCode, 1);
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<MainWindow *>(widget));
    }

    void startWithoutPossibleLockShowsTheWindow()
    {
        // The lock cannot be made where a file stands in for the folder of the index copies.
        const QString folder = InstanceLock::localIndexFolder();
        QDir(folder).removeRecursively();
        QFile inTheWay(folder);
        QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        inTheWay.close();
        // Removes the file also when a check fails early; left behind, it would keep later locks
        // from being made in this folder.
        const auto removeFile = qScopeGuard([&] { QFile::remove(folder); });
        QStringList told;
        bool windowShown = false;
        QTimer closer;
        closer.setSingleShot(true);
        // Visibility has to be noted while the event loop runs, as the window is closed before
        // run() returns. Closing the windows is also what lets run() end.
        connect(&closer, &QTimer::timeout, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                windowShown = windowShown || (qobject_cast<MainWindow *>(widget) && widget->isVisible());
            QApplication::closeAllWindows();
        });
        closer.start(0);

        const int exitCode = Launcher([&](const QString &text) { told << text; }).run();

        QVERIFY(windowShown);
        QCOMPARE(told, QStringList());
        QCOMPARE(exitCode, 0);
    }

    void secondProgramLeavesTheFirstAlone()
    {
        Program first(home->path());
        QVERIFY(first.start());
        // Without this wait the second program could win the lock, and the test would blame the
        // wrong one.
        QVERIFY(waitForHolder(first));

        Program second(home->path());
        QVERIFY(second.start());
        QVERIFY2(second.waitForError(AlreadyRunning), qPrintable(second.errors()));

        QCOMPARE(holderOf(lockFilePath()), first.pid());
        QVERIFY(!first.errors().contains(AlreadyRunning));
    }

    void lockOfAKilledProgramIsTakenOver()
    {
        Program killed(home->path());
        QVERIFY(killed.start());
        QVERIFY(waitForHolder(killed));
        killed.kill();
        // A killed program cannot clean up, so its file is still there. This makes sure that the
        // next start really meets a leftover lock and has to see that its holder is dead.
        QVERIFY(QFile::exists(lockFilePath()));

        Program next(home->path());
        QVERIFY(next.start());

        QVERIFY(waitForHolder(next));
        QVERIFY(!next.errors().contains(AlreadyRunning));
    }
};

VIREO_TEST_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
