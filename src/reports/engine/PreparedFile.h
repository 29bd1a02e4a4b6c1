#pragma once

#include "reports/engine/PreparedReport.h"

// The ".frp" form of a prepared report: UTF-8 XML like the definition, so a prepared report can
// be saved from the preview and shown, printed or exported again later without the database.
// Readers throw ReportFormatError / FileError as the definition readers do.
namespace report {

inline constexpr int PreparedVersion = 1;

QByteArray SavePrepared(const PreparedReport &report);
PreparedReport LoadPrepared(const QByteArray &bytes);

void SavePreparedFile(const PreparedReport &report, const QString &path);
PreparedReport LoadPreparedFile(const QString &path);

} // namespace report
