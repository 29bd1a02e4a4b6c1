/*
 * Turns clicks on a grid's column titles into a sort of its data set. The marker list lives in the
 * model: a click derives the next list from it, SortGrid() stores that list, sorts, and finds the
 * current row again, and the header then shows the first marker.
 */
#include "uikit/GridSortMarkers.h"

#include "base/Dialogs.h"
#include "base/Errors.h"
#include "db/DataSet.h"
#include "db/DataSetModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

QList<SortMarker> NextSortMarkers(QList<SortMarker> markers, int column, bool addColumn) {
    const auto it = std::find_if(markers.begin(), markers.end(),
                                 [column](const SortMarker &m) { return m.column == column; });
    if (addColumn) {
        if (it == markers.end())
            markers.append({column, false});
        else
            it->descending = !it->descending;
        return markers;
    }
    // A plain click gives descending only on a leading ascending column. From {2 up, 5 down}, a
    // click on 2 gives {2 down} and a click on 5 gives {5 up}. The end() test keeps an empty list,
    // where begin() equals end(), from being dereferenced.
    const bool descending = it == markers.begin() && it != markers.end() && !it->descending;
    return {SortMarker{column, descending}};
}

namespace {

// The row of the set whose values are those of the row that was current (the first such).
int RowWithValues(const DataSet &set, const QVariantList &values) {
    for (int i = 0; i < set.rowCount(); ++i)
        if (set.row(i).values() == values)
            return i;
    return -1;
}

void ShowSortMarker(QTableView *grid, const QList<SortMarker> &markers) {
    QHeaderView *header = grid->horizontalHeader();
    header->setSortIndicatorShown(!markers.isEmpty());
    if (!markers.isEmpty())
        header->setSortIndicator(markers.first().column, markers.first().descending
                                                             ? Qt::DescendingOrder
                                                             : Qt::AscendingOrder);
}

} // namespace

void SortGrid(QTableView *grid, DataSetModel &model, const QList<SortMarker> &markers) {
    DataSet &set = model.dataSet();
    if (!set.isOpen())
        return; // nothing shown to sort; opening it here would read without its parameters
    try {
        // Reopening drops a pending edit: it is written first.
        if (set.isEditing())
            set.post();
        // Row numbers change with the sort, so the row is remembered by its values, taken after
        // post() so that they include the edit just written.
        const int current = set.currentRow();
        const QVariantList values = current >= 0 ? set.row(current).values() : QVariantList();
        model.setSortMarkers(markers);
        SortDataSetByGrid(model);
        const int row = current >= 0 ? RowWithValues(set, values) : -1;
        if (row >= 0)
            set.setCurrentRow(row);
        // The grid keeps its current column; without a current cell that is -1, and column 0 is
        // used.
        if (set.currentRow() >= 0)
            grid->setCurrentIndex(
                model.index(set.currentRow(), std::max(0, grid->currentIndex().column())));
    } catch (const Error &e) {
        Dialogs::error(e.text());
    }
    // Shows the model's markers rather than the requested ones: when post() fails, the model still
    // has the earlier list and the header goes back to it.
    ShowSortMarker(grid, model.sortMarkers());
}

void EnableGridSortMarkers(QTableView *grid, DataSetModel &model) {
    grid->horizontalHeader()->setSectionsClickable(true);
    QObject::connect(
        grid->horizontalHeader(), &QHeaderView::sectionClicked, grid, [grid, &model](int column) {
            // Read at the moment of the click, since the signal carries only the column.
            const bool addColumn = QApplication::keyboardModifiers() & Qt::ControlModifier;
            SortGrid(grid, model, NextSortMarkers(model.sortMarkers(), column, addColumn));
        });
}
