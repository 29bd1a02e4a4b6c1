/*
 * Helps trees of names in two ways: it shows names cut by the view's edge as tooltips, and it
 * carries the expanded state of folders over a refill. For the second, remember() runs before the
 * tree is cleared and restore() after it is filled again; items are matched by their path of
 * texts, as the item objects do not survive.
 */
#include "uikit/NameTree.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>

#include <functional>

namespace {

class CutNameToolTips : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // The column is as wide as its longest name and may reach past the viewport, so only the
        // visible part of the item counts.
        const QRect shown = option.rect.intersected(view->viewport()->rect());
        if (sizeHint(option, index).width() > shown.width())
            QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(),
                               view->viewport(), option.rect);
        else
            QToolTip::hideText();
        return true;
    }
};

// Every item under a top-level item with its path of texts.
void forEachItem(QTreeWidgetItem *item, const QString &parentPath,
                 const std::function<void(QTreeWidgetItem *, const QString &)> &visit) {
    // Top-level items start from an empty path, so B under A gives "\A\B"; siblings with equal
    // texts share one path and so one remembered state.
    const QString path = parentPath + QLatin1Char('\\') + item->text(0);
    visit(item, path);
    for (int i = 0; i < item->childCount(); ++i)
        forEachItem(item->child(i), path, visit);
}

void forEachItem(const QTreeWidget *tree,
                 const std::function<void(QTreeWidgetItem *, const QString &)> &visit) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        forEachItem(tree->topLevelItem(i), QString(), visit);
}

} // namespace

void ShowWholeNames(QTreeWidget *tree) {
    // A stretched last section would override the resize mode set next.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->setItemDelegate(new CutNameToolTips(tree));
}

void ExpandedFolders::remember(const QTreeWidget *tree) {
    if (tree->topLevelItemCount() == 0)
        return; // nothing shown since the last fill: keep what was remembered then
    paths_.clear();
    forEachItem(tree, [this](QTreeWidgetItem *item, const QString &path) {
        if (item->isExpanded())
            paths_.insert(path);
    });
}

void ExpandedFolders::restore(QTreeWidget *tree) const {
    forEachItem(tree, [this](QTreeWidgetItem *item, const QString &path) {
        // Items are only expanded here, never collapsed.
        if (paths_.contains(path))
            item->setExpanded(true);
    });
}
