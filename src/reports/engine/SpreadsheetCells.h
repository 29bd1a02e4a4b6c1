#pragma once

#include "reports/engine/TableGrid.h"

#include <QString>

namespace report {

// The CSV form of a cell: a number plain with "." and no grouping, a date-time as
// "yyyy.mm.dd hh:nn:ss", any other text unchanged.
QString CsvCellText(const GridCell &cell);

} // namespace report
