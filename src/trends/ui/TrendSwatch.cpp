/*
 * Converts colours between Qt's form and a packed integer, and builds on that to paint a button
 * and run the colour dialog.
 */
#include "trends/ui/TrendSwatch.h"

#include <QAbstractButton>
#include <QColorDialog>

// Red is the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255, and the top byte is
// ignored.
QColor TrendQColor(TrendColour colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

TrendColour TrendColourOf(const QColor &colour) {
    return TrendColour(colour.red()) | TrendColour(colour.green()) << 8 |
           TrendColour(colour.blue()) << 16;
}

void PaintSwatch(QAbstractButton *button, TrendColour colour) {
    button->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;")
                              .arg(TrendQColor(colour).name()));
}

TrendColour ChooseTrendColour(QWidget *parent, TrendColour current) {
    const QColor chosen = QColorDialog::getColor(TrendQColor(current), parent);
    return chosen.isValid() ? TrendColourOf(chosen) : current;
}
