#pragma once

// Statements a test runs straight on an attachment, each in a short transaction of its own.
#include "db/Fb.h"
#include "db/TransactionParams.h"

#include <QStringList>
#include <QVariantList>

inline void ExecuteStatement(fb::Database &db, const QString &sql, const QVariantList &params = {},
                             const QStringList &trnParams = {}) {
    fb::Transaction trn(db, trnParams);
    trn.start();
    fb::Statement st(trn, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params[i]);
    st.execute();
    trn.commit();
}

// The first column of the first row.
inline QVariant ScalarOf(fb::Database &db, const QString &sql, const QVariantList &params = {},
                         const QStringList &trnParams = trnparams::readCommitted()) {
    fb::Transaction trn(db, trnParams);
    trn.start();
    fb::Statement st(trn);
    const QVariant value = st.scalar(sql, params);
    trn.commit();
    return value;
}

// The length a text column was declared with, read from the system tables: what an editor of
// the column may take at most.
inline int DeclaredLength(fb::Database &db, const QString &table, const QString &column) {
    return ScalarOf(db,
                    QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R "
                                   "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                   "WHERE R.RDB$RELATION_NAME = ? AND R.RDB$FIELD_NAME = ?"),
                    {table.toUpper(), column.toUpper()})
        .toInt();
}
