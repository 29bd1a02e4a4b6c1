#pragma once

#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>

// The twelve visual styles of the program: named palettes and style sheets over Fusion.
struct VisualStyle {
    int tag;         // StyleNumber as stored in the settings file
    QString caption; // the style menu's item
};

// In menu order; tag 8 is not offered.
const QList<VisualStyle> &VisualStyles();

// The colours of the menu, tool and status bars, which a style sets beside its palette.
struct BarColours {
    QColor top, bottom, border; // the bars' gradient and outline
    QColor text;
    QColor hot, hotBorder, hotText; // an item under the mouse
    QColor pressed;                 // a checked or pressed tool button, with hotText
};

// An unknown number gets style 0's colours.
QPalette VisualPalette(int styleNumber);
BarColours VisualBarColours(int styleNumber);

// Applies the style to the whole application at once; an unknown number gets style 0's look.
void ApplyVisualStyle(int styleNumber);
