#include "reports/engine/SpreadsheetCells.h"

#include "base/DelphiFormat.h"
#include "base/expr/ExprValue.h"

namespace report {

QString CsvCellText(const GridCell &cell) {
    switch (cell.value.kind) {
    case CellValue::Kind::Number:
        return FormatFloat(cell.value.number);
    case CellValue::Kind::DateTime:
        return FormatDateTime(QStringLiteral("yyyy.mm.dd hh:nn:ss"),
                              expr::DateTimeFromDays(cell.value.number));
    case CellValue::Kind::None:
        break;
    }
    return cell.text;
}

} // namespace report
