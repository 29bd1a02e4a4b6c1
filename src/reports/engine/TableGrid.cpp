#include "reports/engine/TableGrid.h"

#include <algorithm>

namespace report {

namespace {

// Left edges closer than this share a column: hand-placed objects are rarely exact.
constexpr double ColumnTolerance = 1.0;

} // namespace

TableGrid BuildTableGrid(const PreparedReport &report) {
    std::vector<double> edges;
    for (const PreparedPage &page : report.pages)
        for (const PreparedObject &o : page.objects)
            if (o.kind == ObjectKind::Text && !o.text.isEmpty())
                edges.push_back(o.rect.left());
    std::sort(edges.begin(), edges.end());
    std::vector<double> columns;
    for (double e : edges)
        if (columns.empty() || e - columns.back() > ColumnTolerance)
            columns.push_back(e);

    TableGrid grid;
    grid.columnCount = int(columns.size());
    for (const PreparedPage &page : report.pages)
        for (const auto &row : TextRows(page)) {
            std::vector<GridCell> cells(size_t(grid.columnCount));
            for (const PreparedObject *o : row) {
                const auto it = std::upper_bound(columns.begin(), columns.end(),
                                                 o->rect.left() + ColumnTolerance / 2);
                GridCell &cell = cells[size_t(std::max(0, int(it - columns.begin()) - 1))];
                if (cell.text.isEmpty()) {
                    cell = {o->text, o->value};
                } else { // two objects in one cell: a text of both
                    cell.text += u' ' + o->text;
                    cell.value = {};
                }
            }
            grid.rows.push_back(std::move(cells));
        }
    return grid;
}

} // namespace report
