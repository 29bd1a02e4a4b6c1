#pragma once

#include "reports/engine/PreparedReport.h"

#include <QStringList>

#include <vector>

// A prepared report seen as one table for the spreadsheet-like exports: a row per row of texts
// (TextRows), a column per distinct left edge of the report's texts.
namespace report {

// A cell's text, and its value when one object whose text is a value fills it alone.
struct GridCell {
    QString text;
    CellValue value;
};

struct TableGrid {
    std::vector<std::vector<GridCell>> rows; // every row has columnCount cells
    int columnCount = 0;
};

TableGrid BuildTableGrid(const PreparedReport &report);

} // namespace report
