/*
 * Colours a label red through its style sheet, adapting the shade to the label's own window
 * colour; clearing the sheet restores the style's colour.
 */
#include "uikit/WarningText.h"

#include "base/Contrast.h"

#include <QColor>
#include <QLabel>

void ShowAsWarning(QLabel *label, bool warning) {
    if (!warning) {
        label->setStyleSheet(QString());
        return;
    }
    const QColor window = label->palette().color(QPalette::Window);
    const QColor red = QColor::fromRgb(LegibleVariant(0xFF0000, window.rgb()));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(red.name()));
}
