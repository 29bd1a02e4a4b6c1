/*
 * Lays out the parameter controls of a panel by their general tokens. Items that are not parameter
 * controls, and hidden controls, are passed over in measuring and placing alike. The width a
 * control gets is the one wantedWidth reports, which minimumSize also adds up, so both must keep
 * using it to agree.
 */
#include "params/ui/ParamPanelLayout.h"

#include "params/ui/ParamStock.h"

ParamPanelLayout::ParamPanelLayout(QWidget *panel) : QLayout(panel) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

// Deletes the layout items it owns; the widgets themselves belong to the panel.
ParamPanelLayout::~ParamPanelLayout() { qDeleteAll(items_); }

void ParamPanelLayout::addItem(QLayoutItem *item) { items_.append(item); }

QLayoutItem *ParamPanelLayout::takeAt(int index) {
    // The caller takes over the item. Null for a bad index is how Qt's loops over a layout find
    // the end.
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize ParamPanelLayout::sizeHint() const {
    int width = 0, height = 0;
    for (QLayoutItem *item : items_)
        if (auto *p = qobject_cast<TBaseWesPrm *>(item->widget()); p && !p->isHidden()) {
            width += p->wantedWidth();
            height = std::max(height, p->sizeHint().height());
        }
    return {width, height};
}

// Left and right controls add up, while positioned ones count by their right edge: a left one of
// 100, a right one of 80 and one of 60 at x 150 give max(180, 210) = 210. Top, bottom and fill
// controls adapt to the panel and add nothing. The height of 0 leaves that to the panel.
QSize ParamPanelLayout::minimumSize() const {
    int sideBySide = 0, placed = 0;
    for (QLayoutItem *item : items_) {
        auto *p = qobject_cast<TBaseWesPrm *>(item->widget());
        if (!p || p->isHidden())
            continue;
        switch (p->align()) {
        case GeneralTokens::Left:
        case GeneralTokens::Right:
            sideBySide += p->wantedWidth();
            break;
        case GeneralTokens::Top:
        case GeneralTokens::Bottom:
        case GeneralTokens::Client:
            break;
        default:
            placed = std::max(placed, p->logic().general().x.value_or(0) + p->wantedWidth());
        }
    }
    return {std::max(sideBySide, placed), 0};
}

// As the original panels align: the top and bottom controls first, then the left and right
// ones in what remains, then the fill ones; each group in list order.
void ParamPanelLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    QList<TBaseWesPrm *> shown;
    for (QLayoutItem *item : items_)
        if (auto *p = qobject_cast<TBaseWesPrm *>(item->widget()); p && !p->isHidden())
            shown << p;
    QRect free = rect;
    // This pass must finish first: the side controls below take their height from what it leaves.
    for (TBaseWesPrm *p : shown) {
        const int h = p->logic().general().height.value_or(p->sizeHint().height());
        if (p->align() == GeneralTokens::Top) {
            p->setGeometry(free.left(), free.top(), free.width(), h);
            free.setTop(free.top() + h);
        } else if (p->align() == GeneralTokens::Bottom) {
            // QRect::bottom() is the last row inside, hence the + 1: with rows 0 to 99 and h 20
            // the control starts at 80, and the free area then ends at 79.
            p->setGeometry(free.left(), free.bottom() - h + 1, free.width(), h);
            free.setBottom(free.bottom() - h);
        }
    }
    for (TBaseWesPrm *p : shown) {
        const GeneralTokens &g = p->logic().general();
        const int w = p->wantedWidth();
        const int h = g.height.value_or(free.height());
        if (p->align() == GeneralTokens::Left) {
            p->setGeometry(free.left(), free.top(), w, h);
            free.setLeft(free.left() + w);
        } else if (p->align() == GeneralTokens::Right) {
            p->setGeometry(free.right() - w + 1, free.top(), w, h);
            free.setRight(free.right() - w);
        } else if (p->align() != GeneralTokens::Top && p->align() != GeneralTokens::Bottom &&
                   p->align() != GeneralTokens::Client) {
            // Measured from the whole panel and not taken off the free area, so a positioned
            // control can overlap the aligned ones.
            p->setGeometry(rect.left() + g.x.value_or(0), rect.top() + g.y.value_or(0), w,
                           g.height.value_or(p->sizeHint().height()));
        }
    }
    // The fill area is final once the side controls are placed. Several fill controls get the same
    // rectangle.
    for (TBaseWesPrm *p : shown)
        if (p->align() == GeneralTokens::Client)
            p->setGeometry(free);
}
