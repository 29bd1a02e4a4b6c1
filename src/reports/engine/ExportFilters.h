#pragma once

#include "reports/engine/PreparedReport.h"

// One function per export filter; ExportReport picks among them.
namespace report {

void ExportPdf(const PreparedReport &report, const QString &path);
void ExportRtf(const PreparedReport &report, const QString &path);
void ExportCsv(const PreparedReport &report, const QString &path);
void ExportHtml(const PreparedReport &report, const QString &path);
void ExportXlsx(const PreparedReport &report, const QString &path);
void ExportText(const PreparedReport &report, const QString &path);

} // namespace report
