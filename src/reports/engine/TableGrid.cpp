/*
 * Turns the placed texts of a prepared report into rows and columns. The rows are gathered first,
 * then the left edges of their texts give the candidate columns, and each text is dropped into one
 * of these by its anchor point. Columns that received nothing are removed last, because alignment
 * can move a text away from the edge it contributed. Widths are measured between the columns that
 * remain.
 */
#include "reports/engine/TableGrid.h"

#include <algorithm>

namespace report {

namespace {

// Edges closer than this share a column: hand-placed objects are rarely exact.
constexpr double ColumnTolerance = 1.0;

using Row = std::vector<const PreparedObject *>;

// The rows of texts that make the table: the page header once, where it first appears.
std::vector<Row> tableRows(const PreparedReport &report) {
    std::vector<Row> rows;
    bool headerTaken = false;
    for (const PreparedPage &page : report.pages) {
        bool headerHere = false;
        for (Row &row : TextRows(page)) {
            std::erase_if(row, [&](const PreparedObject *o) {
                headerHere = headerHere || o->pageBand == PageBand::Header;
                return o->pageBand == PageBand::Footer ||
                       (o->pageBand == PageBand::Header && headerTaken);
            });
            if (!row.empty())
                rows.push_back(std::move(row));
        }
        // Updated after the whole page, so a header of several rows is kept complete on the first
        // page that has one.
        headerTaken = headerTaken || headerHere;
    }
    return rows;
}

// The point of a text that decides its column: where its text is drawn from.
double anchor(const PreparedObject &o, const PreparedReport &report) {
    const Qt::Alignment align =
        report.styles.empty() ? Qt::AlignLeft
                              : report.styles[size_t(o.style)].alignment & Qt::AlignHorizontal_Mask;
    // A right edge often touches the left edge of the next column, so the point is pulled back
    // inside. With columns at 10 and 50, a text from 10 to 50 gets 49 and stays in the first.
    if (align & (Qt::AlignRight | Qt::AlignTrailing))
        return o.rect.right() - ColumnTolerance;
    if (align & Qt::AlignHCenter)
        return o.rect.center().x();
    return o.rect.left();
}

std::vector<double> leftEdges(const std::vector<Row> &rows) {
    std::vector<double> edges;
    for (const Row &row : rows)
        for (const PreparedObject *o : row)
            edges.push_back(o->rect.left());
    std::sort(edges.begin(), edges.end());
    std::vector<double> columns;
    // Compared with the edge that opened the column, not with the previous edge, so small shifts
    // cannot chain: 10, 10.8 and 11.5 give columns at 10 and 11.5.
    for (double e : edges)
        if (columns.empty() || e - columns.back() > ColumnTolerance)
            columns.push_back(e);
    return columns;
}

} // namespace

TableGrid BuildTableGrid(const PreparedReport &report) {
    const std::vector<Row> rows = tableRows(report);
    const std::vector<double> edges = leftEdges(rows);
    const auto columnOf = [&](const PreparedObject &o) {
        const auto it =
            std::upper_bound(edges.begin(), edges.end(), anchor(o, report) + ColumnTolerance / 2);
        // The last column starting no more than half a tolerance past the anchor. A very narrow
        // right-aligned text can fall before the first column, hence the clamp to 0.
        return size_t(std::max(0, int(it - edges.begin()) - 1));
    };

    std::vector<double> rightmost(edges.size(), 0); // of the texts in each column; 0: none
    std::vector<std::vector<GridCell>> cells;
    for (const Row &row : rows) {
        std::vector<GridCell> line(edges.size());
        for (const PreparedObject *o : row) {
            const size_t column = columnOf(*o);
            rightmost[column] = std::max(rightmost[column], o->rect.right());
            GridCell &cell = line[column];
            // An empty text leaves the cell free, so a later object can still fill it together
            // with its value.
            if (cell.text.isEmpty()) {
                cell = {o->text, o->value};
            } else { // two objects in one cell: a text of both
                cell.text += u' ' + o->text;
                cell.value = {};
            }
        }
        cells.push_back(std::move(line));
    }

    std::vector<size_t> kept;
    for (size_t c = 0; c < edges.size(); ++c)
        if (rightmost[c] > 0)
            kept.push_back(c);
    TableGrid grid;
    // A column reaches to the next kept one and so absorbs the dropped ones between: edges 10, 30,
    // 50 without the middle give a first width of 40. The last reaches to its rightmost text.
    for (size_t k = 0; k < kept.size(); ++k)
        grid.columnWidths.push_back(
            (k + 1 < kept.size() ? edges[kept[k + 1]] : rightmost[kept[k]]) - edges[kept[k]]);
    for (std::vector<GridCell> &line : cells) {
        std::vector<GridCell> row;
        row.reserve(kept.size());
        for (size_t c : kept)
            row.push_back(std::move(line[c]));
        grid.rows.push_back(std::move(row));
    }
    return grid;
}

} // namespace report
