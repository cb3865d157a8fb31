// vireo-transfer-bench SERVER TARGET DOWNLOADS [CAFILE]: indexes TARGET against SERVER through the real
// main window (offscreen, a throw-away home), selects every package, updates it with DOWNLOADS
// at once and prints key=value lines: the update's seconds, the longest event-loop stall during
// it, the peak resident memory and whether it ended with the success line. With CAFILE the program
// trusts the certificates of the benchmark's own HTTPS server, and only those.

#include "mainwindow.h"
#include "requestpolicy.h"
#include "settingskeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

const QString Success = QStringLiteral("Updating process is successfully done!");

qint64 peakResidentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void press(QPushButton *button)
{
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
}

// How late a 5 ms timer runs: the longest time the GUI thread was kept from its events.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, this, [this] {
            const qint64 late = clock.nsecsElapsed() - 5'000'000;
            longest = qMax(longest, late);
            clock.start();
        });
    }
    void start()
    {
        longest = 0;
        clock.start();
        timer.start();
    }
    double stop()
    {
        timer.stop();
        return double(longest) / 1e6;
    }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 longest = 0;
};

bool trustOnly(const QString &caFile)
{
    QFile file(caFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    RequestPolicy::setCaCertificates(file.readAll());
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toLocal8Bit());
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: vireo-transfer-bench SERVER TARGET DOWNLOADS [CAFILE]\n");
        return 2;
    }
    if (arguments.size() > 4 && !trustOnly(arguments.at(4))) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments.at(4)));
        return 2;
    }
    {
        QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
        settings.setValue(SettingsKeys::Server2, arguments.at(1));
        settings.setValue(SettingsKeys::ServerActive, 2);
        // The server given alone: server 1, the built-in one, lies outside the machine.
        settings.setValue(SettingsKeys::UseOtherServers, false);
        settings.setValue(SettingsKeys::FolderName, arguments.at(2));
        settings.setValue(SettingsKeys::DownloadsAtOnce, arguments.at(3).toInt());
    }
    MainWindow window;
    window.show();
    auto *index = window.findChild<QPushButton *>(QStringLiteral("PrevButton"));
    auto *update = window.findChild<QPushButton *>(QStringLiteral("NextButton"));
    auto *messages = window.findChild<QListWidget *>(QStringLiteral("listWidget"));
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    press(index);
    if (!QTest::qWaitFor([&] { return index->isEnabled(); }, 600000) || !update->isEnabled())
        return 1;
    table->selectAll();
    const int before = messages->count();
    StallMeter stalls;
    QElapsedTimer clock;
    stalls.start();
    clock.start();
    press(update);
    const auto ended = [&] {
        for (int row = before; row < messages->count(); ++row) {
            const QString text = messages->item(row)->text();
            if (text == Success || text.startsWith(QLatin1String("Warning: Updating process is NOT done!")))
                return true;
        }
        return false;
    };
    const bool done = QTest::qWaitFor(ended, 1800000);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const double stall = stalls.stop();
    bool success = false;
    for (int row = before; row < messages->count(); ++row)
        success |= messages->item(row)->text() == Success;
    std::printf("update.seconds=%.3f\nupdate.stall_max_ms=%.1f\nupdate.peak_rss_kib=%lld\nupdate.success=%s\n", seconds,
                stall, peakResidentKib(), done && success ? "yes" : "no");
    return done && success ? 0 : 1;
}
