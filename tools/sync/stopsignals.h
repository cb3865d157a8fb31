#pragma once

#include <QObject>

// Brings a request to stop (Ctrl-C, or the SIGTERM of a timer or of kill; on Windows the
// console's Ctrl-C and close) into the event loop, where the run can end as "Cancel" ends it in
// the window. A signal handler may do next to nothing itself: it only wakes the loop.
//
// One object at a time; while it lives the signals no longer end the program at once.
class StopSignals : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(QObject *parent = nullptr);
    // Gives the signals their default handling back.
    ~StopSignals() override;

signals:
    // `exitCode` tells how the program was asked to stop: 128 plus the number of the signal,
    // 130 for an interrupt and 143 for a termination.
    void stopRequested(int exitCode);

private:
    // The platform's part, in stopsignals_unix.cpp and stopsignals_win.cpp.
    void watch();
    void unwatch();
};
