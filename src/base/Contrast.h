#pragma once

#include <QtGlobal>

// Legibility of text on a background as the WCAG measures it: colours are 0xRRGGBB (any alpha
// byte above them is ignored); the ratio runs from 1 (the same luminance) to 21 (black on white).
double RelativeLuminance(quint32 rgb);
double ContrastRatio(quint32 foreground, quint32 background);

// The least contrast for body text.
constexpr double LegibleContrast = 4.5;
