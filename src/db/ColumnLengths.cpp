#include "db/ColumnLengths.h"

#include "db/Fb.h"
#include "db/TransactionParams.h"

QHash<QString, int> TextColumnLengths(fb::Database &db, const QString &table) {
    QHash<QString, int> lengths;
    try {
        // Prepared only: the description is all that is needed.
        fb::Transaction trn(db, trnparams::readCommitted());
        fb::Statement st(trn, QStringLiteral("SELECT * FROM ") + table);
        for (int i = 0; i < st.columnCount(); ++i)
            if (const int length = st.textLength(i); length > 0)
                lengths.insert(st.columnName(i), length);
    } catch (const Error &) {
        // Nothing known: the editors stay unlimited and the database has the last word.
    }
    return lengths;
}
