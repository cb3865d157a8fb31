#include "stopsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler writes the signal's number into one end; the event loop reads it from the other.
int wakeUp[2] = {-1, -1};
QSocketNotifier *notifier = nullptr;
constexpr int Watched[] = {SIGINT, SIGTERM};

void onSignal(int number)
{
    const int savedErrno = errno;
    const char byte = char(number);
    // Nothing to do when it fails: the pipe is full of wake-ups already.
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[0], &byte, 1);
    errno = savedErrno;
}

void handleWith(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : Watched)
        ::sigaction(number, &action, nullptr);
}

} // namespace

void StopSignals::watch()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeUp) != 0)
        return;
    notifier = new QSocketNotifier(wakeUp[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char numbers[16];
        const ssize_t count = ::read(wakeUp[1], numbers, sizeof numbers);
        for (ssize_t i = 0; i < count; ++i)
            emit stopRequested(128 + numbers[i]);
    });
    handleWith(onSignal);
}

void StopSignals::unwatch()
{
    if (wakeUp[0] < 0)
        return;
    handleWith(SIG_DFL);
    delete notifier;
    notifier = nullptr;
    ::close(wakeUp[0]);
    ::close(wakeUp[1]);
    wakeUp[0] = wakeUp[1] = -1;
}
