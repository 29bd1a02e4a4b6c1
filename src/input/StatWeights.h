#pragma once

#include <QString>

// Weights are stored in the module's units of WMUL grams and shown in kilograms. WMUL counts
// as a whole number (halves to the even neighbour), and 0 counts as 1 so that a module
// without a multiplier still keeps its weights.

qint64 WholeWmul(double wmul);

// kg × 1000 / WMUL rounded to the nearest whole unit, halves to the even neighbour.
// Non-finite or out-of-range results give 0.
qint64 KgToStored(double kg, double wmul);

// stored × WMUL / 1000.
double StoredToKg(qint64 stored, double wmul);
