#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Role of the item reference (report, trend or module id) a leaf carries; folders carry none.
constexpr int TreeItemRefRole = Qt::UserRole;

// Adds a leaf for a name whose "\"-separated leading parts are folders, reusing the first folder
// of the same name at each level and creating missing ones; returns the leaf, to which the
// caller attaches its reference. A null parent means the tree's top level.
QTreeWidgetItem *AddTreePath(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &path);
