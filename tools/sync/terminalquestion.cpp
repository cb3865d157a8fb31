#include "terminalquestion.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <thread>

namespace {
// A person reads the question for seconds; looking this often makes no wait anyone notices.
constexpr int PollIntervalMs = 50;
} // namespace

struct TerminalQuestion::Answer
{
    std::atomic<bool> given{false};
    // Written before `given` is set, read after it is seen set.
    bool yes = false;
};

TerminalQuestion::TerminalQuestion(QObject *parent) : QObject(parent)
{
    poll.setInterval(PollIntervalMs);
    connect(&poll, &QTimer::timeout, this, [this] {
        if (!answer || !answer->given.load(std::memory_order_acquire))
            return;
        poll.stop();
        const bool yes = answer->yes;
        answer.reset();
        emit answered(yes);
    });
}

void TerminalQuestion::awaitAnswer()
{
    answer = std::make_shared<Answer>();
    std::thread([shared = answer] {
        char line[64] = {};
        if (std::fgets(line, sizeof line, stdin)) {
            const char *first = line;
            while (*first == ' ' || *first == '\t')
                ++first;
            shared->yes = std::tolower(static_cast<unsigned char>(*first)) == 'y';
        }
        shared->given.store(true, std::memory_order_release);
    }).detach();
    poll.start();
}
