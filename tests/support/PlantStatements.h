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
