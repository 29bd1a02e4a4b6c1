#pragma once

#include <QtGlobal>

// Hourly weights are stored raw and shown as stored × WMUL ÷ 1000. A multiplier of 0 (or none)
// counts as 1 both ways, so a shown value always converts back to what was stored.
double EffectiveWmul(double wmul);

// The stored form of a shown weight: shown × 1000 ÷ WMUL, halves rounded to even.
qlonglong StoredWes(double shownWes, double wmul);
