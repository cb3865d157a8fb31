#pragma once

#include <QString>

class QProcess;

// What a test that runs a program shows when a check about the run fails: how the program ended
// (exit code, crash, still running or never started) and what it wrote to its standard error.
// Nothing is read away, so the test can still read both channels itself.
namespace ToolReport {

QString of(QProcess &process);

} // namespace ToolReport
