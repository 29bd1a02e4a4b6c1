/*
 * Runs single SQL statements with positional parameters. The functions ending in "In" work in the
 * caller's transaction; the others open one, delegate to them and commit.
 */
#include "shifts/ShortStatements.h"

#include "db/Fb.h"
#include "db/TransactionParams.h"
#include "db/TransactionScope.h"

namespace {

// Parameters count from 0, in the order of the "?" marks.
void bindAll(fb::Statement &st, const QVariantList &params) {
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params[i]);
}

// Copies the row last fetched, so it belongs after a successful fetch().
QVariantList rowOf(const fb::Statement &st) {
    QVariantList row;
    for (int i = 0; i < st.columnCount(); ++i)
        row << st.value(i);
    return row;
}

} // namespace

qint64 ExecuteIn(fb::Transaction &trn, const QString &sql, const QVariantList &params) {
    fb::Statement st(trn, sql);
    bindAll(st, params);
    st.execute();
    return st.rowsAffected();
}

QList<QVariantList> ReadRowsIn(fb::Transaction &trn, const QString &sql,
                               const QVariantList &params) {
    fb::Statement st(trn, sql);
    bindAll(st, params);
    st.execute();
    // Rows are copied out because the statement ends with this function.
    QList<QVariantList> rows;
    while (st.fetch())
        rows << rowOf(st);
    return rows;
}

QVariantList ReadFirstRowIn(fb::Transaction &trn, const QString &sql, const QVariantList &params) {
    // QList::value(0) gives an empty list when nothing was found. All rows are still fetched, so
    // the select should be narrow.
    return ReadRowsIn(trn, sql, params).value(0);
}

qint64 ExecuteOwn(fb::Database &db, const QString &sql, const QVariantList &params) {
    fb::Transaction trn(db, trnparams::writeConcurrency());
    fb::TransactionScope scope(trn);
    // An exception here skips the commit.
    const qint64 rows = ExecuteIn(trn, sql, params);
    scope.commit();
    return rows;
}

QList<QVariantList> ReadRows(fb::Database &db, const QString &sql, const QVariantList &params) {
    fb::Transaction trn(db, trnparams::readCommitted());
    fb::TransactionScope scope(trn);
    // The rows are complete before the commit ends the transaction they were read in.
    QList<QVariantList> rows = ReadRowsIn(trn, sql, params);
    scope.commit();
    return rows;
}

QVariantList ReadFirstRow(fb::Database &db, const QString &sql, const QVariantList &params) {
    return ReadRows(db, sql, params).value(0);
}
