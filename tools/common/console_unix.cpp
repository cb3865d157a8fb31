#include "console.h"

#include <unistd.h>

// Terminals take the bytes as the locale has them, and the programs read and write UTF-8
// whatever the locale says (see ToolApplication).
void Console::useUtf8()
{
}

bool Console::isTerminal(std::FILE *stream)
{
    return isatty(fileno(stream));
}
