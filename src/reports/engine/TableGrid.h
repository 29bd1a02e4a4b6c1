#pragma once

#include "reports/engine/PreparedReport.h"

#include <QStringList>

#include <vector>

// A prepared report seen as one continuous table for the spreadsheet-like exports: a row per row
// of texts (TextRows) without the page footers and without the page headers after the first one;
// a column per distinct left edge of the texts, each text in the column where it shows (by its
// left edge, its right edge when right-aligned, its middle when centred), and no empty columns.
namespace report {

// A cell's text, and its value when one object whose text is a value fills it alone.
struct GridCell {
    QString text;
    CellValue value;
};

struct TableGrid {
    std::vector<std::vector<GridCell>> rows; // every row has a cell per column
    std::vector<double> columnWidths;        // millimetres, as on the page

    int columnCount() const { return int(columnWidths.size()); }
};

TableGrid BuildTableGrid(const PreparedReport &report);

} // namespace report
