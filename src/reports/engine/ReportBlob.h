#pragma once

#include "reports/engine/ReportModel.h"

#include <QDateTime>

namespace fb {
class Transaction;
}

// Definitions kept in REPORTS.FRFILE, in the same bytes as a ".frf" file.
namespace report {

// Throws ReportFormatError when the row is missing or its FRFILE is empty or not a definition.
ReportDefinition LoadDefinitionBlob(fb::Transaction &trn, int idrep);

// Writes FRFILE and DTUPDATE of an existing row; throws Error when there is no such row.
void StoreDefinitionBlob(fb::Transaction &trn, int idrep, const ReportDefinition &definition,
                         const QDateTime &stamp);

} // namespace report
