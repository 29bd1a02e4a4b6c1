/*
 * Reads what the trend view needs from TRENDS: the trends granted to a user, then the definition
 * of one of them with its body parsed. The definition's trimmed alias goes on to PointTrendQuery,
 * which chooses the transaction the trend query runs in before any series is read.
 */
#include "trends/TrendView.h"

#include "base/BlankTrim.h"
#include "base/Dialogs.h"
#include "base/Errors.h"
#include "db/DataMod.h"
#include "db/FbStatement.h"
#include "db/ReadQuery.h"
#include "db/TransactionScope.h"
#include "trends/TrendBody.h"

QList<TrendListEntry> ReadUserTrends(fb::Statement &query, int userId) {
    QList<TrendListEntry> list;
    ReadQuery(query,
              QStringLiteral("SELECT R.IDTRD, R.NAME FROM TRENDS R, USERTRD U "
                             "WHERE R.IDTRD=U.IDTRD AND U.IDUSER=%1")
                  .arg(userId),
              [&list](fb::Statement &q) {
                  list.append({q.value(0).toInt(), q.value(1).toString()});
              });
    return list;
}

TrendDefinition ReadTrendDefinition(fb::Statement &query, qint32 id) {
    // Stays empty when the SELECT yields no row, which is how a missing trend is told from one
    // with empty fields.
    std::optional<TrendDefinition> found;
    ReadQuery(
        query,
        QStringLiteral("SELECT NAME, EXTRADB, BODY, DTUPDATE FROM TRENDS WHERE IDTRD=%1").arg(id),
        [&found](fb::Statement &q) {
            // Parsed inside the read, so a body that fails rolls the transaction back.
            found = TrendDefinition{q.value(0).toString(), TrimBlanks(q.value(1).toString()),
                                    ParseTrendBody(q.value(2).toString()), q.value(3).toDateTime()};
        });
    if (!found)
        throw Error(QStringLiteral("trend %1 not found").arg(id));
    return *found;
}

bool PointTrendQuery(Tdm &data, const QString &alias) {
    if (alias.isEmpty()) {
        data.UseTransactionForTrendQuery(data.trnReadTrend);
        return true;
    }
    TExtradataRec *rec = data.FindExtraDatabase(alias);
    if (!rec) {
        Dialogs::error(QStringLiteral("Не найдема база данных с алисом ") + alias);
        // The main read transaction is set here too, so the query does not stay on the extra
        // database of the trend shown before.
        data.UseTransactionForTrendQuery(data.trnReadTrend);
        return false;
    }
    // Connected before the query is moved to the transaction of that database.
    data.ConnectExtraDatabases(alias, false);
    data.UseTransactionForTrendQuery(*rec->transaction);
    return true;
}
