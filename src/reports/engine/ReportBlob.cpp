#include "reports/engine/ReportBlob.h"

#include "db/Fb.h"
#include "reports/engine/ReportFile.h"
#include "reports/engine/ReportXml.h"

namespace report {

ReportDefinition LoadDefinitionBlob(fb::Transaction &trn, int idrep) {
    fb::Statement q(trn, "SELECT FRFILE FROM REPORTS WHERE IDREP = ?");
    q.setParam(0, idrep);
    q.execute();
    if (!q.fetch())
        throw ReportFormatError(QStringLiteral("Report %1 does not exist").arg(idrep));
    const QByteArray bytes = q.value(0).toByteArray();
    q.close();
    if (bytes.isEmpty())
        throw ReportFormatError(QStringLiteral("Report %1 holds no definition").arg(idrep));
    return LoadDefinition(bytes);
}

void StoreDefinitionBlob(fb::Transaction &trn, int idrep, const ReportDefinition &definition,
                         const QDateTime &stamp) {
    fb::Statement q(trn, "UPDATE REPORTS SET FRFILE = ?, DTUPDATE = ? WHERE IDREP = ?");
    q.setParam(0, SaveDefinition(definition));
    q.setParam(1, stamp);
    q.setParam(2, idrep);
    q.execute();
    if (q.rowsAffected() != 1)
        throw Error(QStringLiteral("Report %1 does not exist").arg(idrep));
}

} // namespace report
