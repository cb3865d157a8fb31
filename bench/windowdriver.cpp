/*
 * Drives a real main window by clicking its buttons, and times each run from what the window
 * shows. Two sources feed the shared counters and moments: rows added to the message list, and the
 * index button becoming enabled again. A run method takes a starting moment, clicks, then waits in
 * a nested event loop until a counter passes its starting value; the result is the time and
 * messages between two moments. Separately, a short timer measures how long the event loop was
 * held up. The update must come before the wait for the index run that follows it.
 */
#include "windowdriver.h"

#include "mainwindow.h"
#include "settingskeys.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QEventLoop>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

const int InfoColumn = 2;
const int StallTimerMs = 5;

bool endsUpdate(const QString &message)
{
    return message.startsWith(QLatin1String("Updating process is successfully done!"))
           || message.startsWith(QLatin1String("Warning: Updating process is NOT done!"));
}

} // namespace

WindowDriver::WindowDriver(const QString &serverBase, const QString &targetFolder)
{
    {
        // The inner block destroys the settings object, which writes its values out, before the
        // window is constructed.
        QSettings settings(SettingsKeys::Organisation, SettingsKeys::Application);
        settings.setValue(SettingsKeys::Server2, serverBase);
        settings.setValue(SettingsKeys::ServerActive, 2);
        // The bench's own server alone: server 1, the built-in one, lies outside the machine.
        settings.setValue(SettingsKeys::UseOtherServers, false);
        settings.setValue(SettingsKeys::FolderName, targetFolder);
    }
    window = std::make_unique<MainWindow>();
    window->show();
    clock.start();

    auto *messageList = window->findChild<QListWidget *>(QStringLiteral("listWidget"));
    // Rows added during construction came before the connection below, so they are picked up here;
    // an empty list gives the range 0 to -1 and records nothing.
    recordMessages(0, messageList->count() - 1);
    connect(messageList->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { recordMessages(first, last); });
    button("PrevButton")->installEventFilter(this);

    stallTimer = new QTimer(this);
    stallTimer->setTimerType(Qt::PreciseTimer);
    stallTimer->setInterval(StallTimerMs);
    connect(stallTimer, &QTimer::timeout, this, &WindowDriver::tick);
    lastTick = clock.nsecsElapsed();
    stallTimer->start();
}

void WindowDriver::tick()
{
    const qint64 now = clock.nsecsElapsed();
    // Only the time beyond the interval counts: ticks 45 ms apart give a stall of 40 ms.
    longestStallNs = qMax(longestStallNs, now - lastTick - qint64(StallTimerMs) * 1000000);
    lastTick = now;
}

// Reading also resets the maximum, so a call just before a run discards earlier stalls.
double WindowDriver::takeLongestStallMs()
{
    const double longest = double(longestStallNs) / 1e6;
    longestStallNs = 0;
    return longest;
}

WindowDriver::~WindowDriver() = default;

QPushButton *WindowDriver::button(const char *objectName) const
{
    return window->findChild<QPushButton *>(QLatin1String(objectName));
}

void WindowDriver::press(const char *objectName)
{
    QTest::mouseClick(button(objectName), Qt::LeftButton);
}

int WindowDriver::packageRows() const
{
    return window->findChild<QTableWidget *>(QStringLiteral("tableWidget"))->rowCount();
}

WindowDriver::Moment WindowDriver::now() const
{
    return Moment{clock.nsecsElapsed(), int(messages.size()), indexEnds, updateEnds};
}

RunOutcome WindowDriver::between(const Moment &start, const Moment &end) const
{
    // Counts serve as slice bounds: moments with 4 and 9 messages give the five at positions 4 to
    // 8.
    return RunOutcome{true, double(end.nanoseconds - start.nanoseconds) / 1e9,
                      messages.mid(start.messageCount, end.messageCount - start.messageCount)};
}

RunOutcome WindowDriver::unfinishedSince(const Moment &start) const
{
    RunOutcome outcome = between(start, now());
    outcome.ended = false;
    return outcome;
}

bool WindowDriver::eventFilter(QObject *watched, QEvent *event)
{
    // "Index" is enabled again only at the end of an index run.
    if (event->type() == QEvent::EnabledChange && watched == button("PrevButton")
        && button("PrevButton")->isEnabled()) {
        // Counted before the moment is taken, so that moment includes this end.
        ++indexEnds;
        lastIndexEnd = now();
        wakeWaiter();
    }
    return QObject::eventFilter(watched, event);
}

void WindowDriver::recordMessages(int first, int last)
{
    auto *messageList = window->findChild<QListWidget *>(QStringLiteral("listWidget"));
    for (int row = first; row <= last; ++row) {
        messages << messageList->item(row)->text();
        // Zero nanoseconds means no start seen yet, so only the first such message after a reset
        // sets the moment.
        if (messages.last().startsWith(QLatin1String("Updating: ")) && lastUpdateStart.nanoseconds == 0) {
            lastUpdateStart = now();
        }
        if (endsUpdate(messages.last())) {
            ++updateEnds;
            lastUpdateEnd = now();
        }
    }
    wakeWaiter();
}

void WindowDriver::wakeWaiter()
{
    if (waiting && waitingDone())
        waiting->quit();
}

bool WindowDriver::waitUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    // The click may already have completed the run, in which case no later event would wake the
    // loop.
    if (done())
        return true;
    QEventLoop loop;
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    waiting = &loop;
    waitingDone = done;
    loop.exec();
    waiting = nullptr;
    waitingDone = nullptr;
    // Checked again because the loop also quits on timeout.
    return done();
}

RunOutcome WindowDriver::index(std::chrono::milliseconds timeout)
{
    const Moment start = now();
    press("PrevButton");
    if (!waitUntil([this, start] { return indexEnds > start.indexEnds; }, timeout))
        return unfinishedSince(start);
    return between(start, lastIndexEnd);
}

bool WindowDriver::waitForPackageInfo(std::chrono::milliseconds timeout)
{
    const QTableWidget *table = window->findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    const QString waitingText = QStringLiteral("Please wait...");
    return QTest::qWaitFor(
        [table, waitingText] {
            // Cells without an item count as ready, and so does an empty table.
            for (int row = 0; row < table->rowCount(); ++row)
                if (table->item(row, InfoColumn) && table->item(row, InfoColumn)->text() == waitingText)
                    return false;
            return true;
        },
        int(timeout.count()));
}

RunOutcome WindowDriver::update(std::chrono::milliseconds timeout)
{
    press("SelAllButton");
    // Taken after selecting, so the selection click is not timed.
    const Moment start = now();
    press("NextButton");
    if (!waitUntil([this, start] { return updateEnds > start.updateEnds; }, timeout))
        return unfinishedSince(start);
    return between(start, lastUpdateEnd);
}

RunOutcome WindowDriver::followingIndex(std::chrono::milliseconds timeout)
{
    // Starting from the recorded update end catches an index run that finished before this call:
    // its count already exceeds the stored one.
    const Moment start = lastUpdateEnd;
    if (!waitUntil([this, start] { return indexEnds > start.indexEnds; }, timeout))
        return unfinishedSince(start);
    return between(start, lastIndexEnd);
}

RunOutcome WindowDriver::selection(std::chrono::milliseconds timeout)
{
    press("SelAllButton");
    // Without this reset, a start left by an earlier update would satisfy the wait at once.
    lastUpdateStart = Moment();
    const Moment start = now();
    press("NextButton");
    if (!waitUntil([this] { return lastUpdateStart.nanoseconds > 0; }, timeout))
        return unfinishedSince(start);
    return between(start, lastUpdateStart);
}
