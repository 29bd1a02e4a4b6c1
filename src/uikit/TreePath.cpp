/*
 * Builds tree branches from backslash-separated names, going down one folder per call until the
 * last part becomes the leaf.
 */
#include "uikit/TreePath.h"

#include <QTreeWidget>

namespace {

QTreeWidgetItem *addChild(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &text) {
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    return item;
}

QTreeWidgetItem *findFolder(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &name) {
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *child = parent ? parent->child(i) : tree->topLevelItem(i);
        // Items with a reference are leaves and never serve as folders, so the caller must attach
        // the reference before adding the next path.
        if (!child->data(0, TreeItemRefRole).isValid() && child->text(0) == name)
            return child;
    }
    return nullptr;
}

} // namespace

QTreeWidgetItem *AddTreePath(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &path) {
    const qsizetype slash = path.indexOf(QLatin1Char('\\'));
    if (slash < 0)
        return addChild(tree, parent, path);
    const QString folderName = path.left(slash).trimmed();
    QTreeWidgetItem *folder = findFolder(tree, parent, folderName);
    if (!folder)
        folder = addChild(tree, parent, folderName);
    return AddTreePath(tree, folder, path.mid(slash + 1).trimmed());
}
