#include "console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

// The live progress line is redrawn with "\r" and an erase-line sequence, which a console
// window takes as such only when asked.
void understandEscapes(DWORD stream)
{
    const HANDLE console = GetStdHandle(stream);
    DWORD mode = 0;
    if (GetConsoleMode(console, &mode))
        SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

} // namespace

void Console::useUtf8()
{
    // The console shows the bytes as UTF-8 instead of the OEM code page; binary streams write
    // "\n" as it is, so that scripts and logs read the same lines as on the other systems.
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    understandEscapes(STD_OUTPUT_HANDLE);
    understandEscapes(STD_ERROR_HANDLE);
}

bool Console::isTerminal(std::FILE *stream)
{
    return _isatty(_fileno(stream));
}
