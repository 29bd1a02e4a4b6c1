/*
 * Runs SQL for the admin code: ReadRows wraps its fetch loop in a transaction of its own, while
 * Execute works in the caller's and leaves the commit to it. Both bind parameters by position,
 * from index 0.
 */
#include "admin/AdminQueries.h"

#include "db/Fb.h"
#include "db/TransactionParams.h"
#include "db/TransactionScope.h"

void ReadRows(fb::Database &db, const QString &sql,
              const std::function<void(const fb::Statement &)> &onRow, const QVariantList &params) {
    fb::Transaction trn(db, trnparams::readCommitted());
    fb::TransactionScope scope(trn);
    fb::Statement st(trn, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params[i]);
    st.execute();
    // The callback runs while the transaction is still open; an exception from it skips the
    // commit.
    while (st.fetch())
        onRow(st);
    scope.commit();
}

void Execute(fb::Transaction &trn, const QString &sql, const QVariantList &params) {
    fb::Statement st(trn, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params[i]);
    st.execute();
}

// Keys 3 and 7 give "3,7". An empty list gives an empty text, and IN () is not valid SQL, so
// callers must handle that case first.
QString KeyList(const QList<int> &keys) {
    QStringList texts;
    for (int key : keys)
        texts.append(QString::number(key));
    return texts.join(',');
}
