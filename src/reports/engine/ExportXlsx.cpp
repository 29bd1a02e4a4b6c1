#include "reports/engine/ExportFilters.h"
#include "reports/engine/SpreadsheetCells.h"
#include "reports/engine/TableGrid.h"

#include "base/Errors.h"

#include <QFile>
#include <QHash>

#include <xlsxwriter.h>

namespace report {

namespace {

// One workbook format per spreadsheet number or date format, made when first needed.
class CellFormats {
  public:
    explicit CellFormats(lxw_workbook *book) : book_(book) {}
    lxw_format *operator()(const QString &pattern) {
        if (pattern.isEmpty())
            return nullptr;
        auto it = formats_.find(pattern);
        if (it == formats_.end()) {
            lxw_format *f = workbook_add_format(book_);
            format_set_num_format(f, pattern.toUtf8().constData());
            it = formats_.insert(pattern, f);
        }
        return *it;
    }

  private:
    lxw_workbook *book_;
    QHash<QString, lxw_format *> formats_;
};

lxw_datetime excelMoment(const QDateTime &m) {
    return {m.date().year(), m.date().month(),  m.date().day(),
            m.time().hour(), m.time().minute(), double(m.time().second())};
}

} // namespace

// One sheet, one cell per table cell; numbers and dates as such, with their formats.
void ExportXlsx(const PreparedReport &report, const QString &path) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        throw FileError(QStringLiteral("Cannot write %1").arg(path));
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Отчет");
    const TableGrid grid = BuildTableGrid(report);
    CellFormats formats(book);
    for (size_t r = 0; r < grid.rows.size(); ++r)
        for (int c = 0; c < grid.columnCount; ++c) {
            const QString &cell = grid.rows[r][c];
            if (cell.isEmpty())
                continue;
            const SpreadsheetCell value = ClassifyCell(cell);
            const auto row = lxw_row_t(r);
            const auto col = lxw_col_t(c);
            if (value.kind == SpreadsheetCell::Kind::Number) {
                worksheet_write_number(sheet, row, col, value.number, formats(value.format));
            } else if (value.kind == SpreadsheetCell::Kind::DateTime) {
                lxw_datetime moment = excelMoment(value.moment);
                worksheet_write_datetime(sheet, row, col, &moment, formats(value.format));
            } else {
                worksheet_write_string(sheet, row, col, cell.toUtf8().constData(), nullptr);
            }
        }
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR)
        throw FileError(QStringLiteral("Cannot write %1: %2")
                            .arg(path, QString::fromUtf8(lxw_strerror(result))));
}

} // namespace report
