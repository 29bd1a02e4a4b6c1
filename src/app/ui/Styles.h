#pragma once

#include <QList>
#include <QString>

// The twelve visual styles of the program: named palettes and style sheets over Fusion.
struct VisualStyle {
    int tag;         // StyleNumber as stored in the settings file
    QString caption; // the style menu's item
};

// In menu order; tag 8 is not offered.
const QList<VisualStyle> &VisualStyles();

// Applies the style to the whole application at once; an unknown number gets style 0's look.
void ApplyVisualStyle(int styleNumber);
