#include "trends/TrendStore.h"

#include "base/Errors.h"
#include "db/DataMod.h"
#include "db/ReadQuery.h"
#include "db/TransactionScope.h"

#include <algorithm>

QList<TrendListRow> ReadTrendList() {
    QList<TrendListRow> rows;
    ReadQuery(dm().Query, QStringLiteral("SELECT IDTRD, NAME, EXTRADB, DTUPDATE FROM TRENDS"),
              [&](fb::Statement &q) {
                  rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toDateTime()});
              });
    std::stable_sort(rows.begin(), rows.end(), [](const TrendListRow &a, const TrendListRow &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

qint32 WriteTrendRow(qint32 id, const TrendStoredRow &row) {
    Tdm &data = dm();
    fb::Statement &q = data.WrQuery;
    fb::TransactionScope scope(q.transaction());
    if (id < 0) {
        id = qint32(data.GenerateId(QStringLiteral("GEN_TRENDS_ID")));
        q.prepare(QStringLiteral("INSERT INTO TRENDS (IDTRD, NAME, EXTRADB, DTUPDATE, BODY) "
                                 "VALUES (:ID, :NAME, :EXTRADB, CURRENT_TIMESTAMP, :BODY)"));
    } else {
        q.prepare(QStringLiteral("UPDATE TRENDS SET NAME=:NAME, EXTRADB=:EXTRADB, "
                                 "DTUPDATE=CURRENT_TIMESTAMP, BODY=:BODY WHERE IDTRD=:ID"));
    }
    q.setParam(QStringLiteral("ID"), id);
    q.setParam(QStringLiteral("NAME"), row.name);
    q.setParam(QStringLiteral("EXTRADB"), row.extraDb);
    q.setParam(QStringLiteral("BODY"), row.body);
    q.execute();
    if (q.rowsAffected() != 1)
        throw Error(QStringLiteral("Trend %1 does not exist").arg(id));
    scope.commit();
    return id;
}

void DeleteTrendRow(qint32 id) {
    fb::Statement &q = dm().WrQuery;
    fb::TransactionScope scope(q.transaction());
    q.prepare(QStringLiteral("DELETE FROM TRENDS WHERE IDTRD=%1").arg(id));
    q.execute();
    scope.commit();
}
