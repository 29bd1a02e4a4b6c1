#pragma once

#include "msc/MscList.h"

#include <QString>
#include <QVariant>

class QTreeWidget;
class QTreeWidgetItem;
class TdmMsc;

// The lists of the maintenance pages: a QTreeWidget whose rows carry their hidden id in the
// first column's user data.

// Runs the query and fills the list in place: rows are reused, the selection follows the row
// id, at most `limit` rows (the "Все" row of withAll counts), a "ЛИМИТ-" row when more remained.
void FillList(QTreeWidget *list, TdmMsc &msc, int limit, const QString &sql,
              const QVariantList &params = {}, const CellFormatter &formatter = {},
              bool withAll = false);

// The hidden id of a row; 0 for none (the "Все" and "ЛИМИТ-" rows).
int RowId(const QTreeWidgetItem *item);
int SelectedId(const QTreeWidget *list);
// The text of a cell with the list's indent taken off.
QString CellOf(const QTreeWidgetItem *item, int column);
void SelectRow(QTreeWidget *list, QTreeWidgetItem *item);
bool SelectRowById(QTreeWidget *list, int id);
QTreeWidgetItem *AppendRow(QTreeWidget *list, const QString &caption, int id);
// Deletes the selected row and selects the one now at its place, or the one before it.
void DeleteSelectedRow(QTreeWidget *list);
