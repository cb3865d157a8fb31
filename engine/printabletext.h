#pragma once

#include <QString>

// Text that comes from a server (package names, paths, reasons) made safe to show a person: every
// character that is not shown as itself but acts on what is around it becomes "?". That is the
// control characters, the format characters (among them the bidirectional overrides and
// isolates, which make a name read backwards, and the invisible joiners), and the line and
// paragraph separators, which start a new line inside one. The window's message list and
// vireo-sync's plain lines apply the same rule.
QString printableText(const QString &text);
