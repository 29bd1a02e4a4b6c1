/*
 * Passes the statement itself to onRow, positioned on the current row; an exception from the
 * callback also rolls back.
 */
#include "db/ReadQuery.h"

#include "db/Fb.h"
#include "db/TransactionScope.h"

void ReadQuery(fb::Statement &query, const QString &sql,
               const std::function<void(fb::Statement &)> &onRow) {
    fb::TransactionScope scope(query.transaction());
    query.prepare(sql);
    query.execute();
    while (query.fetch())
        onRow(query);
    scope.commit();
}
