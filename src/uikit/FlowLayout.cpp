/*
 * Wraps layout items onto rows. One routine, arrange(), both measures and places: heightForWidth()
 * runs it without moving anything and setGeometry() runs it to set the items, so the height
 * reported for a width matches the rows laid out. The layout owns the items in its list until
 * takeAt() hands one out.
 */
#include "uikit/FlowLayout.h"

#include <QHBoxLayout>
#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent) { setSpacing(spacing); }

FlowLayout::~FlowLayout() { qDeleteAll(items_); }

void FlowLayout::addItem(QLayoutItem *item) { items_.append(item); }

int FlowLayout::count() const { return int(items_.size()); }

// value() gives null outside the range, which Qt relies on to end its loops over itemAt().
QLayoutItem *FlowLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem *FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

bool FlowLayout::hasHeightForWidth() const { return true; }

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::minimumSize() const {
    // As narrow as the widest item: everything else wraps.
    QSize size;
    for (const QLayoutItem *item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    // One row when there is room for it.
    int width = 0, height = 0;
    for (const QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? spacing() : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool placing) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    // x and y are where the next item goes; only the left, top and right edges of the area matter,
    // so measuring can pass a height of 0.
    int x = area.x(), y = area.y(), rowHeight = 0;
    // Items of a row share its height and are centred in it.
    QList<QLayoutItem *> row;
    // Centring has to wait until the row is complete, as only then is its height known: a 20 px
    // item in a 30 px row moves down by 5. The x comes from the first placing below.
    const auto placeRow = [&] {
        if (placing)
            for (QLayoutItem *item : std::as_const(row)) {
                const QRect g = item->geometry();
                const QSize size = item->sizeHint();
                item->setGeometry(QRect(QPoint(g.x(), y + (rowHeight - size.height()) / 2), size));
            }
        row.clear();
    };
    for (QLayoutItem *item : items_) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // The first item of a row stays there even when wider than the area. right() is x + width
        // - 1, hence the + 1: in a width of 200, an item of 94 at x = 106 ends at 200 and still
        // fits.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            placeRow();
            x = area.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        if (placing)
            item->setGeometry(QRect(QPoint(x, y), size));
        row << item;
        x += size.width() + spacing();
        rowHeight = std::max(rowHeight, size.height());
    }
    // The last row is not followed by a wrap, so it is placed here.
    placeRow();
    const QMargins m = contentsMargins();
    // The top margin is already in y. Two rows of 24 with spacing 6 and margins of 9 give 39 + 24
    // + 9 = 72.
    return y + rowHeight - rect.y() + m.bottom();
}

QHBoxLayout *FlowGroup(FlowLayout *flow, QWidget *parent) {
    auto *group = new QWidget(parent);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(group);
    return row;
}
