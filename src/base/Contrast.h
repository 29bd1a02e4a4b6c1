#pragma once

#include <QtGlobal>

// Legibility of text on a background as the WCAG measures it: colours are 0xRRGGBB (any alpha
// byte above them is ignored); the ratio runs from 1 (the same luminance) to 21 (black on white).
double RelativeLuminance(quint32 rgb);
double ContrastRatio(quint32 foreground, quint32 background);

// The least contrast for body text.
constexpr double LegibleContrast = 4.5;

// from moved percent of the way to `to`, channel by channel.
quint32 BlendColour(quint32 from, quint32 to, int percent);

// colour itself when it reads well on background, otherwise the least blend of it towards
// black or white (whichever background stands further from) that does: a warning red that stays
// red on a light window and on a dark one.
quint32 LegibleVariant(quint32 colour, quint32 background);
