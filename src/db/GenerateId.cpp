/*
 * Reads the next generator value by selecting GEN_ID over RDB$DATABASE, a table with exactly one
 * row, so the generator steps once.
 */
#include "db/GenerateId.h"

#include "db/Fb.h"
#include "db/TransactionScope.h"

#include <QRegularExpression>

qlonglong GenerateId(fb::Database &db, const QString &generator) {
    // The name goes into the statement text, so only a plain identifier is accepted.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(generator).hasMatch())
        throw Error(QStringLiteral("GenerateId"));

    fb::Transaction trn(db);
    fb::TransactionScope scope(trn);
    fb::Statement st(trn, "SELECT GEN_ID(" + generator + ",1) AS ID FROM RDB$DATABASE");
    st.execute();
    if (!st.fetch())
        throw Error(QStringLiteral("GenerateId"));
    const qlonglong id = st.value(0).toLongLong();
    st.close();
    // Generators work outside transaction control: a value taken stays used even if this commit
    // fails.
    scope.commit();
    return id;
}
