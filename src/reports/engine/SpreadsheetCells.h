#pragma once

#include "reports/engine/TableGrid.h"

#include <QString>

namespace report {

// A number as the report shows it: rounded to the decimal places of its display format (its
// spreadsheet notation), so that no float noise reaches a spreadsheet.
double ShownNumber(const CellValue &value);

// The CSV form of a cell, as a Russian spreadsheet reads it beside ";": a number with the
// decimal places the report shows, "," for the decimal mark and no grouping; a date-time as
// "dd.mm.yyyy hh:nn:ss", with its milliseconds where it has any; any other text unchanged.
QString CsvCellText(const GridCell &cell);

} // namespace report
