#pragma once

#include <cstdio>

// The command-line programs' standard streams, where systems differ: whether a stream is a
// person's terminal, and how the UTF-8 bytes the programs write reach it. The platform's part
// lives in the twin files.
namespace Console {

// Makes the standard streams pass the programs' UTF-8 bytes on as they are; called once, before
// anything is written.
void useUtf8();

// Whether `stream` is a terminal (a console window on Windows) rather than a file or a pipe.
bool isTerminal(std::FILE *stream);

} // namespace Console
