#include "reports/engine/ExportFilters.h"
#include "reports/engine/SpreadsheetCells.h"

#include "base/Errors.h"
#include "base/WholeFile.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace report {

namespace {

// A column width of one character is the width of a digit of the default font: 7 pixels at
// 96 dots an inch.
constexpr double MmPerCharacter = 7 * 25.4 / 96;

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

// One sheet, one cell per table cell; values as numbers and dates, with their display formats.
void writeWorkbook(const PreparedReport &report, const QString &path) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        throw FileError(QStringLiteral("Cannot write %1").arg(path));
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Отчет");
    const TableGrid grid = BuildTableGrid(report);
    for (int c = 0; c < grid.columnCount(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c),
                             grid.columnWidths[size_t(c)] / MmPerCharacter, nullptr);
    CellFormats formats(book);
    for (size_t r = 0; r < grid.rows.size(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c) {
            const GridCell &cell = grid.rows[r][size_t(c)];
            if (cell.text.isEmpty())
                continue;
            const auto row = lxw_row_t(r);
            const auto col = lxw_col_t(c);
            // Spreadsheets count days from 30.12.1899 too, so a date-time is its day count
            // shown in a date format.
            if (cell.value.kind == CellValue::Kind::Number)
                worksheet_write_number(sheet, row, col, ShownNumber(cell.value),
                                       formats(cell.value.format));
            else if (cell.value.kind == CellValue::Kind::DateTime)
                worksheet_write_number(sheet, row, col, cell.value.number,
                                       formats(cell.value.format));
            else
                worksheet_write_string(sheet, row, col, cell.text.toUtf8().constData(), nullptr);
        }
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR)
        throw FileError(QStringLiteral("Cannot write %1: %2")
                            .arg(path, QString::fromUtf8(lxw_strerror(result))));
}

} // namespace

void ExportXlsx(const PreparedReport &report, const QString &path) {
    // The library writes straight to the name it is given: the workbook is made in a scratch
    // folder and moves in one piece, so a failed write leaves no short file behind.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        throw FileError(QStringLiteral("Cannot write %1: %2").arg(path, scratch.errorString()));
    const QString draft = scratch.filePath(QStringLiteral("report.xlsx"));
    writeWorkbook(report, draft);
    WriteWholeFile(path, ReadWholeFile(draft));
}

} // namespace report
