#pragma once

#include "reports/engine/PreparedReport.h"

#include <QString>

#include <optional>

// The export filters of prepared reports. None asks anything: each writes its file at once.
namespace report {

enum class ExportFormat { Pdf, Rtf, Csv, Html, Xlsx, Text };

// By the file's extension (.pdf .rtf .csv .html/.htm .xlsx .txt), without regard to case.
std::optional<ExportFormat> ExportFormatForFile(const QString &path);

// The filter list of a save dialog, one entry per format, in the enum's order.
QString ExportFileFilter();

// Throws FileError when the file cannot be written.
void ExportReport(const PreparedReport &report, ExportFormat format, const QString &path);

} // namespace report
