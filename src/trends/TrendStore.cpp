/*
 * Lists, saves and deletes the rows of TRENDS without overwriting a change made elsewhere in the
 * meantime. A save of an existing row matches the DTUPDATE read earlier, and a delete matches the
 * record version it is given. Both work on the data module's WrQuery in a transaction scope of
 * their own and report a mismatch by throwing RowConflict.
 */
#include "trends/TrendStore.h"

#include "base/Errors.h"
#include "db/DataMod.h"
#include "db/ReadQuery.h"
#include "db/RowGuard.h"
#include "db/TransactionScope.h"

#include <algorithm>

QList<TrendListRow> ReadTrendList() {
    QList<TrendListRow> rows;
    ReadQuery(
        dm().Query,
        QStringLiteral("SELECT IDTRD, NAME, EXTRADB, DTUPDATE, RDB$RECORD_VERSION FROM TRENDS"),
        [&](fb::Statement &q) {
            rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toDateTime(), q.value(4)});
        });
    // Names that differ only in case keep the order the query gave them.
    std::stable_sort(rows.begin(), rows.end(), [](const TrendListRow &a, const TrendListRow &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

qint32 WriteTrendRow(qint32 id, const TrendStoredRow &row, QDateTime &updated) {
    Tdm &data = dm();
    fb::Statement &q = data.WrQuery;
    fb::TransactionScope scope(q.transaction());
    // A negative id means a new row, whose id comes from the generator; the incoming value of
    // updated is then not used.
    if (id < 0) {
        id = qint32(data.GenerateId(QStringLiteral("GEN_TRENDS_ID")));
        q.prepare(QStringLiteral("INSERT INTO TRENDS (IDTRD, NAME, EXTRADB, DTUPDATE, BODY) "
                                 "VALUES (:ID, :NAME, :EXTRADB, CURRENT_TIMESTAMP, :BODY)"));
    } else {
        // The stamp is the row's version: two saves within one tick still differ.
        q.prepare(QStringLiteral(
            "UPDATE TRENDS SET NAME=:NAME, EXTRADB=:EXTRADB, DTUPDATE=COALESCE(MAXVALUE("
            "CURRENT_TIMESTAMP, DATEADD(1 MILLISECOND TO DTUPDATE)), CURRENT_TIMESTAMP), "
            "BODY=:BODY WHERE IDTRD=:ID AND DTUPDATE IS NOT DISTINCT FROM :READ"));
        // Must be the stamp the caller last read. IS NOT DISTINCT FROM also matches NULL with
        // NULL, which "=" would not.
        q.setParam(QStringLiteral("READ"), updated);
    }
    q.setParam(QStringLiteral("ID"), id);
    q.setParam(QStringLiteral("NAME"), row.name);
    q.setParam(QStringLiteral("EXTRADB"), row.extraDb);
    q.setParam(QStringLiteral("BODY"), row.body);
    q.execute();
    // Taken before the same statement object is used for the SELECT below.
    const bool written = q.rowsAffected() == 1;
    const QVariant stamp =
        q.scalar(QStringLiteral("SELECT DTUPDATE FROM TRENDS WHERE IDTRD=?"), {id});
    // Throwing before the commit leaves both the stored row and the caller's stamp as they were.
    if (!written)
        throw RowConflict(stamp.isNull() ? RowWrite::Gone : RowWrite::Changed);
    scope.commit();
    // Hands back the new stamp, which the caller must pass to its next save.
    updated = stamp.toDateTime();
    return id;
}

void DeleteTrendRow(qint32 id, const QVariant &version) {
    fb::Statement &q = dm().WrQuery;
    fb::TransactionScope scope(q.transaction());
    const RowWrite outcome = DeleteRowIfUnchanged(
        q, QStringLiteral("TRENDS"), {{QStringLiteral("IDTRD"), id}}, ListedVersion(version));
    // Commits before looking at the outcome, so the transaction is finished on a conflict too.
    scope.commit();
    if (outcome != RowWrite::Written)
        throw RowConflict(outcome);
}
