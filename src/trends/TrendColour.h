#pragma once

#include "trends/TrendRec.h"

// Reading never fails: the first two characters are hex digits for bits 16-23, the next four
// for bits 0-15, the rest is ignored. Within each group, read from its right end, a character
// that is not a hex digit repeats the digit read just before it (0 at the right end).
TrendColour ReadTrendColour(const QString &text);

// Upper-case hexadecimal, at least six digits.
QString FormatTrendColour(TrendColour colour);
