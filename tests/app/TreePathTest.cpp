/*
 * Checks how AddTreePath turns a backslash-separated path into nested tree items, reusing folders
 * that exist and returning the last item. An item counts as a folder while its TreeItemRefRole is
 * unset, so the tests put a reference on a returned item before adding the next path.
 */
#include "tests/app/AppTestSupport.h"

#include "uikit/TreePath.h"

#include <QTreeWidget>

namespace {

using TreePathTest = ShellTest;

QStringList childTexts(QTreeWidgetItem *item) {
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

TEST_F(TreePathTest, FoldersAreCreatedOnceAndOnlyFoldersAreReused) {
    QTreeWidget tree;
    auto *root = new QTreeWidgetItem(&tree, {"Отчеты"});
    // Spaces around the separators are trimmed from the names, so the next path, written without
    // them, finds the same two folders.
    QTreeWidgetItem *a = AddTreePath(&tree, root, "Смены \\ Итоги\\ За смену");
    a->setData(0, TreeItemRefRole, 1);
    QTreeWidgetItem *b = AddTreePath(&tree, root, "Смены\\Итоги\\За сутки");
    b->setData(0, TreeItemRefRole, 2);
    // An item named like a folder is not a folder: a folder of that name is added beside it.
    QTreeWidgetItem *item = AddTreePath(&tree, root, "Склад");
    item->setData(0, TreeItemRefRole, 3);
    QTreeWidgetItem *c = AddTreePath(&tree, root, "Склад\\Остатки");

    EXPECT_EQ(childTexts(root), (QStringList{"Смены", "Склад", "Склад"}));
    QTreeWidgetItem *shifts = root->child(0);
    ASSERT_EQ(childTexts(shifts), QStringList{"Итоги"});
    EXPECT_EQ(childTexts(shifts->child(0)), (QStringList{"За смену", "За сутки"}));
    EXPECT_EQ(a->parent(), b->parent());
    // Index 1 is the item holding reference 3; index 2 is the folder added beside it, which takes
    // the new child.
    EXPECT_EQ(c->parent(), root->child(2));
    EXPECT_FALSE(shifts->data(0, TreeItemRefRole).isValid());
}

TEST_F(TreePathTest, NullParentAddsAtTheTopLevel) {
    QTreeWidget tree;
    QTreeWidgetItem *leaf = AddTreePath(&tree, nullptr, "Весы\\ВД-1");
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "Весы");
    EXPECT_EQ(leaf->text(0), "ВД-1");
    // Folder names match exactly, case included.
    AddTreePath(&tree, nullptr, "весы\\ВД-2");
    EXPECT_EQ(tree.topLevelItemCount(), 2);
}

} // namespace
