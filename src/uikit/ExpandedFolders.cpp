/*
 * Carries the expanded state of tree items over a refill, keyed by their path of first-column
 * texts. remember() has to run before the tree is cleared and restore() after it is filled; both
 * use the same walk, so their paths agree.
 */
#include "uikit/ExpandedFolders.h"

#include <QTreeWidget>

#include <functional>

namespace {

// Every item under a top-level item with its path of texts.
void forEachItem(QTreeWidgetItem *item, const QString &parentPath,
                 const std::function<void(QTreeWidgetItem *, const QString &)> &visit) {
    // Item B under top-level A gives "\A\B"; siblings with equal texts share one path and are
    // reopened together.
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
        // Only expands: items already open stay open.
        if (paths_.contains(path))
            item->setExpanded(true);
    });
}
