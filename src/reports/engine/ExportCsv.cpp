#include "base/CsvText.h"
#include "base/WholeFile.h"
#include "reports/engine/ExportFilters.h"
#include "reports/engine/SpreadsheetCells.h"
#include "reports/engine/TableGrid.h"

namespace report {

// One line per table row, ";" between cells, quotes where a cell needs them, numbers and dates
// as a Russian spreadsheet reads them; UTF-8 with a byte order mark, so spreadsheets read the
// Cyrillic texts right.
void ExportCsv(const PreparedReport &report, const QString &path) {
    QString out;
    for (const auto &row : BuildTableGrid(report).rows) {
        QStringList cells;
        for (const GridCell &cell : row)
            cells << CsvField(CsvCellText(cell));
        out += cells.join(';') + "\r\n";
    }
    WriteWholeFile(path, "\xEF\xBB\xBF" + out.toUtf8());
}

} // namespace report
