#pragma once

// The rows of a query as text, for comparing database contents in tests: one "a|b|c" line a row,
// NULL as "-", date-times in dateTimeFormat.
#include "db/Fb.h"
#include "db/TransactionParams.h"

#include <QStringList>
#include <QVariantList>

inline QStringList QueryRows(fb::Database &db, const QString &sql, const QVariantList &params,
                             const QString &dateTimeFormat) {
    fb::Transaction trn(db, trnparams::readCommitted());
    trn.start();
    fb::Statement st(trn, sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params[i]);
    st.execute();
    QStringList out;
    while (st.fetch()) {
        QStringList cells;
        for (int i = 0; i < st.columnCount(); ++i) {
            const QVariant v = st.value(i);
            cells << (v.isNull()                           ? QStringLiteral("-")
                      : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(dateTimeFormat)
                                                           : v.toString());
        }
        out << cells.join(u'|');
    }
    trn.commit();
    return out;
}
