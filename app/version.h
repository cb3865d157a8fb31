#pragma once

#include <QString>

// Release number, "+", build identifier; shown in the message list and the About box.
extern const QString VERSION;
