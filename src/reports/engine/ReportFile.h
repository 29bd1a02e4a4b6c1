#pragma once

#include "reports/engine/ReportModel.h"

#include <QByteArray>
#include <QString>

// The ".frf" form of a definition: UTF-8 XML, one element per band and object with attributes in
// a fixed order and defaults left out, so stored definitions diff line by line. The same bytes go
// into REPORTS.FRFILE. Readers throw ReportFormatError for anything that is not a definition or
// comes from a newer program, and FileError when the file cannot be read or written.
namespace report {

inline constexpr int DefinitionVersion = 1;

QByteArray SaveDefinition(const ReportDefinition &definition);
ReportDefinition LoadDefinition(const QByteArray &bytes);

void SaveDefinitionFile(const ReportDefinition &definition, const QString &path);
ReportDefinition LoadDefinitionFile(const QString &path);

} // namespace report
