#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class MainWindow;
class QEventLoop;
class QPushButton;
class QTimer;

// How one run of the window ended, as the user sees it.
struct RunOutcome
{
    bool ended = false; // false: still running when the time allowed ran out
    double seconds = 0;
    QStringList messages; // the lines the run wrote to the message list
};

// Drives the real main window as a user would: the server and the target folder in the settings
// store, the buttons pressed, and the ends of runs taken from what the window shows. Every end
// is timed when it happens, not when the waiting loop notices it.
class WindowDriver : public QObject
{
    Q_OBJECT

public:
    // Stores `serverBase` as server 2, makes it active, sets the target folder and opens the
    // main window.
    WindowDriver(const QString &serverBase, const QString &targetFolder);
    ~WindowDriver() override;

    // Presses "Index"; ends when "Index" is enabled again. Timed from the press.
    RunOutcome index(std::chrono::milliseconds timeout);
    // Waits until every package's "Info" cell has been filled after an index run.
    bool waitForPackageInfo(std::chrono::milliseconds timeout);
    // Selects every package and presses "Update"; ends when the download list is exhausted and
    // the final report appears. Timed from the press.
    RunOutcome update(std::chrono::milliseconds timeout);
    // The index run an update starts by itself; timed from the update's end.
    RunOutcome followingIndex(std::chrono::milliseconds timeout);
    // Selects every package and presses "Update"; ends when the first download is announced.
    RunOutcome selection(std::chrono::milliseconds timeout);

    // The longest the event loop kept a 5 ms timer waiting beyond its time, in milliseconds, since
    // the last call.
    double takeLongestStallMs();

    int packageRows() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What had happened by a moment of the benchmark.
    struct Moment
    {
        qint64 nanoseconds = 0;
        int messageCount = 0;
        int indexEnds = 0;
        int updateEnds = 0;
    };

    QPushButton *button(const char *objectName) const;
    void press(const char *objectName);
    Moment now() const;
    RunOutcome between(const Moment &start, const Moment &end) const;
    RunOutcome unfinishedSince(const Moment &start) const;
    bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout);
    void recordMessages(int first, int last);
    void wakeWaiter();
    void tick();

    std::unique_ptr<MainWindow> window;
    QElapsedTimer clock;
    QStringList messages;
    int indexEnds = 0;
    int updateEnds = 0;
    Moment lastIndexEnd;
    Moment lastUpdateEnd;
    QEventLoop *waiting = nullptr;
    std::function<bool()> waitingDone;
    QTimer *stallTimer = nullptr;
    qint64 lastTick = 0;
    qint64 longestStallNs = 0;
    // When the first download after the last selection() was announced; zero until then.
    Moment lastUpdateStart;
};
