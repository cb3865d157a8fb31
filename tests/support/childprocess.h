#pragma once

#include <QProcess>

// A QProcess whose program is sent SIGTERM by the kernel when the test process ends. A test that
// crashes, or is killed at its time limit, never reaches the destructors that stop its servers
// and programs; without this they would keep their ports and run on after it.
class ChildProcess : public QProcess
{
public:
    explicit ChildProcess(QObject *parent = nullptr);

    // Sends SIGTERM and waits for the end; a program that has not ended after ten seconds is
    // killed.
    void stop();

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
protected:
    void setupChildProcess() override;
#endif
};
