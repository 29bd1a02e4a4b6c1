#include "reports/engine/ExportFilters.h"
#include "reports/engine/TableGrid.h"

#include "base/DelphiFormat.h"
#include "base/Errors.h"

#include <QFile>
#include <QRegularExpression>

#include <xlsxwriter.h>

namespace report {

namespace {

// Plain numbers become number cells; anything else (dates, codes with leading zeros) stays text.
std::optional<double> plainNumber(const QString &text) {
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]+)?$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return ParseFloat(text);
}

} // namespace

// One sheet, one cell per table cell, no formatting.
void ExportXlsx(const PreparedReport &report, const QString &path) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        throw FileError(QStringLiteral("Cannot write %1").arg(path));
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Отчет");
    const TableGrid grid = BuildTableGrid(report);
    for (size_t r = 0; r < grid.rows.size(); ++r)
        for (int c = 0; c < grid.columnCount; ++c) {
            const QString &cell = grid.rows[r][c];
            if (cell.isEmpty())
                continue;
            if (const auto n = plainNumber(cell))
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), *n, nullptr);
            else
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cell.toUtf8().constData(),
                                       nullptr);
        }
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR)
        throw FileError(QStringLiteral("Cannot write %1: %2")
                            .arg(path, QString::fromUtf8(lxw_strerror(result))));
}

} // namespace report
