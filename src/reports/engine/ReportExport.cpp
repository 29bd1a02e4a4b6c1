/*
 * Chooses and runs export filters from one table, which ties each format to its file extensions,
 * its dialog entry and its writer function. A path picked with the dialog filter goes through the
 * extension lookup, and the format found there selects the writer.
 */
#include "reports/engine/ReportExport.h"

#include "reports/engine/ExportFilters.h"

#include <QFileInfo>

namespace report {

namespace {

struct FormatInfo {
    ExportFormat format;
    // Separated by single blanks and in lower case, because the lookup lowers the suffix before
    // comparing.
    const char *extensions; // the first one is proposed
    const char *filter;
    void (*write)(const PreparedReport &, const QString &);
};

const FormatInfo Formats[] = {
    {ExportFormat::Pdf, "pdf", "Документ PDF (*.pdf)", ExportPdf},
    {ExportFormat::Rtf, "rtf", "Документ RTF (*.rtf)", ExportRtf},
    {ExportFormat::Csv, "csv", "Текст с разделителями CSV (*.csv)", ExportCsv},
    {ExportFormat::Html, "html htm", "Таблица HTML (*.html *.htm)", ExportHtml},
    {ExportFormat::Xlsx, "xlsx", "Книга Excel (*.xlsx)", ExportXlsx},
    {ExportFormat::Text, "txt", "Текстовый файл (*.txt)", ExportText},
};

} // namespace

std::optional<ExportFormat> ExportFormatForFile(const QString &path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Whole words are compared: "Sales.HTM" gives "htm", the second word of "html htm", so the
    // result is Html.
    for (const FormatInfo &f : Formats)
        if (!suffix.isEmpty() && QString::fromLatin1(f.extensions).split(' ').contains(suffix))
            return f.format;
    return std::nullopt;
}

QString ExportFileFilter() {
    QStringList filters;
    for (const FormatInfo &f : Formats)
        filters << QString::fromUtf8(f.filter);
    // Qt's file dialogs expect ";;" between filters.
    return filters.join(";;");
}

void ExportReport(const PreparedReport &report, ExportFormat format, const QString &path) {
    for (const FormatInfo &f : Formats)
        if (f.format == format)
            f.write(report, path);
}

} // namespace report
