/*
 * Fills and edits tree widgets used as flat lists whose rows carry a database id. The id sits in a
 * data role of the first column, and a row without one reads as id 0. Filling reuses existing
 * items, then trims the surplus and restores the selection by id. Signals are not blocked here, so
 * a caller that must not react to selection moves has to block them.
 */
#include "msc/ui/MscListView.h"

#include <QTreeWidget>

namespace {
constexpr int IdRole = Qt::UserRole;
}

int RowId(const QTreeWidgetItem *item) { return item ? item->data(0, IdRole).toInt() : 0; }

int SelectedId(const QTreeWidget *list) { return RowId(list->currentItem()); }

// Trimming removes the indent that rows are given for display.
QString CellOf(const QTreeWidgetItem *item, int column) {
    return item ? item->text(column).trimmed() : QString();
}

void SelectRow(QTreeWidget *list, QTreeWidgetItem *item) {
    list->setCurrentItem(item);
    if (item)
        list->scrollToItem(item);
}

// Id 0 finds the first row without an id, such as "Все". When nothing matches, the selection
// stays.
bool SelectRowById(QTreeWidget *list, int id) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (RowId(list->topLevelItem(i)) == id) {
            SelectRow(list, list->topLevelItem(i));
            return true;
        }
    return false;
}

QTreeWidgetItem *AppendRow(QTreeWidget *list, const QString &caption, int id) {
    auto *item = new QTreeWidgetItem(list, {QLatin1String(kCellIndent) + caption.trimmed()});
    item->setData(0, IdRole, id);
    SelectRow(list, item);
    return item;
}

void DeleteSelectedRow(QTreeWidget *list) {
    QTreeWidgetItem *item = list->currentItem();
    if (!item)
        return;
    // Taken before the delete, since the next row then moves up to this index. Deleting the last
    // of 5 rows gives qMin(4, 3) = 3, the new last row.
    const int at = list->indexOfTopLevelItem(item);
    delete item;
    const int count = list->topLevelItemCount();
    if (count > 0)
        SelectRow(list, list->topLevelItem(qMin(at, count - 1)));
}

void FillList(QTreeWidget *list, TdmMsc &msc, int limit, const QString &sql,
              const QVariantList &params, const CellFormatter &formatter, bool withAll) {
    list->setUpdatesEnabled(false);
    int i = 0;
    if (withAll) {
        // Created once, on an empty list, and kept as row 0 by later fills, which start at row 1.
        if (list->topLevelItemCount() == 0)
            new QTreeWidgetItem(list, {QLatin1String(kCellIndent) + QStringLiteral("Все")});
        i = 1;
    }
    const QTreeWidgetItem *selected = list->currentItem();
    // Must be read before the loop, which writes new ids into the same items. "Все" has no id, so
    // this stays invalid and the first row is selected again.
    const QVariant remembered = selected ? selected->data(0, IdRole) : QVariant();
    QTreeWidgetItem *toSelect = nullptr;
    // "Все" counts towards the limit: with 1000, up to 999 rows are requested.
    const MscListRows result = ReadListRows(msc, sql, params, formatter, limit - i);
    for (const MscListRow &row : result.rows) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        if (!item)
            item = new QTreeWidgetItem(list);
        item->setData(0, IdRole, row.id);
        item->setText(0, row.caption);
        for (int c = 0; c < row.cells.size(); ++c)
            item->setText(c + 1, row.cells[c]);
        if (remembered.isValid() && row.id == remembered)
            toSelect = item;
        ++i;
    }
    // Also drops a limit row left by an earlier fill unless the loop has reused it;
    // takeTopLevelItem hands over ownership, hence the delete.
    while (list->topLevelItemCount() > i)
        delete list->takeTopLevelItem(i);
    if (result.limitHit) {
        // Gets no id, so RowId gives 0 and actions that need a positive id ignore it.
        auto *item = new QTreeWidgetItem(list, {LimitRowCaption(limit)});
        for (int c = 1; c < list->columnCount(); ++c)
            item->setText(c, QString());
    }
    // The remembered row is gone or there was none; on an empty list the null item clears the
    // selection.
    if (!toSelect && list->topLevelItemCount() > 0)
        toSelect = list->topLevelItem(0);
    SelectRow(list, toSelect);
    list->setUpdatesEnabled(true);
}
