#pragma once

#include "trends/TrendRec.h"

#include <QColor>

class QAbstractButton;
class QWidget;

// COLORREF (0x00BBGGRR) and Qt colours, and a button painted in a colour.
QColor TrendQColor(TrendColour colour);
TrendColour TrendColourOf(const QColor &colour);
void PaintSwatch(QAbstractButton *button, TrendColour colour);
// The colour dialog on the current colour; the colour unchanged when cancelled.
TrendColour ChooseTrendColour(QWidget *parent, TrendColour current);
