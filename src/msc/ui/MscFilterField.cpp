/*
 * A read-only line edit that acts as a filter switch: a left click either opens the chooser or
 * clears the current choice. The filter's id decides which, and text and colour are changed along
 * with it.
 */
#include "msc/ui/MscFilterField.h"

#include "msc/ui/MscWidgets.h"
#include "msc/ui/TwndMscChooseGr.h"

#include <QMouseEvent>

MscFilterField::MscFilterField(const QString &title, const QString &entity, QWidget *parent)
    : QLineEdit(QStringLiteral("Все"), parent), title_(title), entity_(entity) {
    setReadOnly(true);
    setMinimumWidth(160);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
}

void MscFilterField::paint(bool chosen) { PaintChosen(this, chosen); }

void MscFilterField::ToggleFilter() {
    if (filter.id <= 0) {
        if (!msc)
            return;
        // The chooser works on a copy, so cancelling leaves the filter as it was and emits
        // nothing.
        MscFilter chosen = filter;
        QString name;
        if (!ChooseMscEntity(*msc, limit, title_, entity_, true, chosen, name, window()))
            return;
        filter = chosen;
        setText(name);
        paint(true);
    } else {
        filter = {};
        setText(QStringLiteral("Все"));
        paint(false);
    }
    emit changed();
}

// Emits no changed(); a caller that needs a refresh must start it itself.
void MscFilterField::copyFrom(const MscFilterField &other) {
    filter = other.filter;
    setText(other.text());
    setPalette(other.palette());
}

void MscFilterField::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        ToggleFilter();
}

// Qt delivers the second press of a quick pair as a double-click, so without this override that
// toggle would be lost.
void MscFilterField::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        ToggleFilter();
}
