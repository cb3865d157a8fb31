#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

// A yes-or-no answer typed on the terminal. The line is read on a thread of its own, so that
// the event loop goes on meanwhile and a stop signal still ends the run at once: the stop
// signals restart an interrupted read, and a read on this thread would hold them off until the
// user pressed Enter. A thread left waiting for an answer ends with the process.
class TerminalQuestion : public QObject
{
    Q_OBJECT

public:
    explicit TerminalQuestion(QObject *parent = nullptr);

    // Reads one line from standard input; answered() follows once it has come.
    void awaitAnswer();

signals:
    // Yes when the line begins with "y" or "Y"; the end of the input counts as no.
    void answered(bool yes);

private:
    // Shared with the reading thread, which outlives this object when nobody answers; it
    // touches nothing else.
    struct Answer;
    std::shared_ptr<Answer> answer;
    QTimer poll;
};
