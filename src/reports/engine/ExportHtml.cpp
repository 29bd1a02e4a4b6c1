/*
 * Builds the whole document in one string, a table row for each grid row, and writes it as UTF-8
 * to match the charset named in its head.
 */
#include "base/WholeFile.h"
#include "reports/engine/ExportFilters.h"
#include "reports/engine/TableGrid.h"

namespace report {

// The whole report as one HTML table.
void ExportHtml(const PreparedReport &report, const QString &path) {
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                 "<title>%1</title>\n</head>\n<body>\n"
                                 "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n")
                      .arg(report.title.toHtmlEscaped());
    for (const auto &row : BuildTableGrid(report).rows) {
        out += QLatin1String("<tr>");
        // Escaping comes before line breaks are turned into br tags; in the other order the tags
        // would be escaped too.
        for (const GridCell &cell : row)
            out +=
                "<td>" + cell.text.toHtmlEscaped().replace('\n', QLatin1String("<br>")) + "</td>";
        out += QLatin1String("</tr>\n");
    }
    out += QLatin1String("</table>\n</body>\n</html>\n");
    WriteWholeFile(path, out.toUtf8());
}

} // namespace report
