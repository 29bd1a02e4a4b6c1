#pragma once

#include <QString>

// Numbers as the plant's older text forms store them (trend bodies, typed totals): reading never
// fails. Blanks may precede an optional sign; then decimal digits, or hexadecimal digits after
// "$", "x", "X", "0x" or "0X". Reading stops at the first other character, and a number cut
// short that way keeps the digits read so far but loses its sign ("-12a" is 12). Nothing
// readable gives 0. A digit that would leave the 32-bit range stops the reading like any other
// character.
qint32 ReadWholeNumber(const QString &text);

// The same for decimal numbers with an optional "." fraction (no hexadecimal).
double ReadLooseDecimal(const QString &text);
