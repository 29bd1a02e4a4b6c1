/*
 * Chooses for each toolbar button between icon alone and icon with caption. A first pass measures
 * both forms and adds up the width with icons alone; a second spends the remaining room on
 * captions.
 */
#include "uikit/ToolBarCaptions.h"

#include <QAction>
#include <QLayout>
#include <QToolBar>
#include <QToolButton>

namespace {

// Measuring changes the button's style, which the second pass then sets for good.
int widthIn(QToolButton *button, Qt::ToolButtonStyle style) {
    button->setToolButtonStyle(style);
    return button->sizeHint().width();
}

} // namespace

void FitToolBarCaptions(QToolBar *bar, int room) {
    struct Item {
        QToolButton *button; // null for separators and other widgets
        int iconOnly, captioned;
    };
    QList<Item> items;
    const int spacing = bar->layout() ? bar->layout()->spacing() : 0;
    const QMargins margins = bar->contentsMargins();
    int used = margins.left() + margins.right();
    for (QAction *action : bar->actions()) {
        QWidget *widget = bar->widgetForAction(action);
        if (!action->isVisible() || !widget)
            continue;
        auto *button = qobject_cast<QToolButton *>(widget);
        Item item{button, 0, 0};
        if (button) {
            item.captioned = widthIn(button, Qt::ToolButtonTextBesideIcon);
            item.iconOnly = widthIn(button, Qt::ToolButtonIconOnly);
        } else {
            item.iconOnly = item.captioned = widget->sizeHint().width();
        }
        used += item.iconOnly + spacing;
        items << item;
    }
    for (const Item &item : std::as_const(items)) {
        if (!item.button)
            continue;
        // A caption that does not fit is passed over, and a later, shorter one may still get in:
        // with 60 of 100 used, one needing 50 more is refused, the next needing 30 is shown.
        const int more = item.captioned - item.iconOnly;
        const bool fits = used + more <= room;
        if (fits)
            used += more;
        item.button->setToolButtonStyle(fits ? Qt::ToolButtonTextBesideIcon
                                             : Qt::ToolButtonIconOnly);
    }
}
