/*
 * Runs a query and hands its rows to onRow one by one, then commits, even when the transaction was
 * already active on entry; an exception, including one from onRow, rolls back and is rethrown.
 */
#include "app/ReadQuery.h"

#include "db/Fb.h"

void ReadQuery(fb::Statement &query, const QString &sql,
               const std::function<void(fb::Statement &)> &onRow) {
    fb::Transaction &trn = query.transaction();
    try {
        if (!trn.isActive())
            trn.start();
        query.prepare(sql);
        query.execute();
        while (query.fetch())
            onRow(query);
        trn.commit();
    } catch (...) {
        trn.rollback();
        throw;
    }
}
