#pragma once

#include <QByteArray>
#include <QString>

// What a name or a text must look like to travel through an index line and, for names, through
// the download address the program builds from it. Every check returns an empty string when the
// text is fine, otherwise the reason in words.
namespace NameRules {

// A field of an index line: not empty, no "%" (the field separator), no line break and no other
// control character (the reader cuts lines at line ends and at NUL).
QString fieldProblem(const QString &text);

// One folder or file name: a valid field that also survives the program's download address
// ("#" and "?" would cut the address short) and its trimming of delete paths (white space at
// either end), and that every client's file system can hold (see PortableName).
QString nameProblem(const QString &name);

// A path of names joined by "/", relative to the published folder, without "." or "..".
QString relativePathProblem(const QString &path);

// True when `bytes` is well-formed UTF-8, the only encoding the program reads.
bool isValidUtf8(const QByteArray &bytes);

// `text` with control characters written as escapes (\n, \r, \t, \u001b ...), so that a name
// that holds them can be shown on one line of an error message.
QString displayable(const QString &text);

} // namespace NameRules
