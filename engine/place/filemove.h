#pragma once

#include <QString>

// Renaming a file over another, the one step by which every file of an update takes its place.
// The platform's part lives in the twin files.
namespace FileMove {

// Puts `from` at the name `to`, replacing a file there in one step: a reader sees the old file or
// the new one, never neither. On failure `to` is left as it was and `error` (when given) says
// why as a sentence.
bool renameOver(const QString &from, const QString &to, QString *error);

} // namespace FileMove
