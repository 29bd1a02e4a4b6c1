/*
 * Moves report definitions between the REPORTS table and memory, leaving the XML itself to
 * SaveDefinition and LoadDefinition. An edit takes the raw bytes from ReadDefinitionBytes first
 * and hands the same value to StoreDefinitionBlob, which uses it to notice a change made in
 * between. Each function works in the transaction its caller passes in.
 */
#include "reports/engine/ReportBlob.h"

#include "db/Fb.h"
#include "db/RowGuard.h"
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
    // A NULL FRFILE ends here too, since it converts to an empty array.
    if (bytes.isEmpty())
        throw ReportFormatError(QStringLiteral("Report %1 holds no definition").arg(idrep));
    return LoadDefinition(bytes);
}

QVariant ReadDefinitionBytes(fb::Transaction &trn, int idrep) {
    fb::Statement q(trn);
    return q.scalar(QStringLiteral("SELECT FRFILE FROM REPORTS WHERE IDREP = ?"), {idrep});
}

QByteArray StoreDefinitionBlob(fb::Transaction &trn, int idrep, const ReportDefinition &definition,
                               const QDateTime &stamp, const QVariant &read) {
    const QByteArray bytes = SaveDefinition(definition);
    fb::Statement q(trn);
    const RowWrite outcome = UpdateRowIfUnchanged(
        q, QStringLiteral("REPORTS"), {{QStringLiteral("IDREP"), idrep}},
        {{QStringLiteral("FRFILE"), read}},
        {{QStringLiteral("FRFILE"), bytes}, {QStringLiteral("DTUPDATE"), stamp}});
    if (outcome != RowWrite::Written)
        throw RowConflict(outcome);
    // These bytes are now the row's content, so they can serve as `read` for the next store.
    return bytes;
}

} // namespace report
