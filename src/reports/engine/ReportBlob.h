#pragma once

#include "reports/engine/ReportModel.h"

#include <QDateTime>
#include <QVariant>

namespace fb {
class Transaction;
}

// Definitions kept in REPORTS.FRFILE, in the same bytes as a ".frf" file.
namespace report {

// Throws ReportFormatError when the row is missing or its FRFILE is empty or not a definition.
ReportDefinition LoadDefinitionBlob(fb::Transaction &trn, int idrep);

// FRFILE as stored (null when the row has none or is missing), for a later store to write over.
QVariant ReadDefinitionBytes(fb::Transaction &trn, int idrep);

// Writes FRFILE and DTUPDATE of an existing row while its FRFILE still holds `read` (as
// ReadDefinitionBytes gave it) and returns what it wrote; throws RowConflict, nothing written,
// when another user stored a definition or deleted the row meanwhile.
QByteArray StoreDefinitionBlob(fb::Transaction &trn, int idrep, const ReportDefinition &definition,
                               const QDateTime &stamp, const QVariant &read);

} // namespace report
