#pragma once

#include <QString>

// A byte count as megabytes in the "%10.2f" form of the package table and the end report:
// converted to single precision and multiplied by 2^-20 there, leading blanks kept.
QString megabyteText(float bytes);
QString megabyteText(qint64 bytes);
// The same figure without its leading blanks, for a sentence.
QString megabyteFigure(qint64 bytes);
