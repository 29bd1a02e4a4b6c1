/*
 * Builds guarded UPDATE and DELETE statements whose WHERE clause holds both the row's key and the
 * values read earlier, so the check and the write are one server operation. A count above zero
 * means the write went through. Otherwise the row is looked up again by key alone, in the same
 * transaction, to tell a changed row from a deleted one. Values travel as positional parameters,
 * so each list must follow the order of the question marks in the text.
 */
#include "db/RowGuard.h"

#include "db/FbStatement.h"

#include <QDateTime>
#include <QStringList>

// Each term starts with " AND ", so the text can only follow an existing condition; an empty list
// adds nothing and leaves the key alone to decide.
RowCondition UnchangedCondition(const RowValues &read) {
    RowCondition c;
    for (const auto &[column, value] : read) {
        // In SQL "= NULL" is never true, so a null needs its own test and takes no parameter.
        if (value.isNull()) {
            c.sql += QStringLiteral(" AND %1 IS NULL").arg(column);
        } else if (value.typeId() == QMetaType::QString && value.toString().isEmpty()) {
            c.sql += QStringLiteral(" AND (%1 IS NULL OR %1 = '')").arg(column);
        } else if (value.typeId() == QMetaType::QDateTime) {
            // The milliseconds are dropped and a one-second range is compared: 10:15:30.250
            // matches from 10:15:30 up to, but not including, 10:15:31.
            const QDateTime second = value.toDateTime();
            const QDateTime whole(second.date(), QTime(second.time().hour(), second.time().minute(),
                                                       second.time().second()));
            c.sql += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(column);
            c.params << whole << whole.addSecs(1);
        } else {
            c.sql += QStringLiteral(" AND %1 = ?").arg(column);
            c.params << value;
        }
    }
    return c;
}

// Only Gone selects the text about a deleted row; any other outcome gets the one about a changed
// row.
QString RowConflictText(RowWrite outcome) {
    return outcome == RowWrite::Gone
               ? QStringLiteral("Запись удалена другим пользователем. Изменения не сохранены.")
               : QStringLiteral("Запись изменена другим пользователем. Изменения не сохранены, "
                                "показаны текущие данные.");
}

RowValues ListedVersion(const QVariant &version) {
    return version.isNull() ? RowValues{} : RowValues{{kRowVersion, version}};
}

namespace {

struct KeyCondition {
    QString sql; // "a = ? AND b = ?"
    QVariantList params;
};

// The key needs at least one column, as the callers put the text straight after WHERE. A null key
// value matches no row, because it is compared with "=".
KeyCondition keyCondition(const RowValues &key) {
    KeyCondition c;
    QStringList terms;
    for (const auto &[column, value] : key) {
        terms << column + QStringLiteral(" = ?");
        c.params << value;
    }
    c.sql = terms.join(QStringLiteral(" AND "));
    return c;
}

qint64 run(fb::Statement &st, const QString &sql, const QVariantList &params) {
    st.prepare(sql);
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params[i]);
    st.execute();
    return st.rowsAffected();
}

// Nothing was written: whether the row changed or went.
RowWrite refused(fb::Statement &st, const QString &table, const RowValues &key) {
    // The lookup leaves out the values read, so a row found here still exists but failed that
    // comparison. It also stays locked until the caller ends the transaction.
    return LockRowVersion(st, table, key).isNull() ? RowWrite::Gone : RowWrite::Changed;
}

} // namespace

QVariant LockRowVersion(fb::Statement &st, const QString &table, const RowValues &key) {
    const KeyCondition where = keyCondition(key);
    return st.scalar(QStringLiteral("SELECT ") + kRowVersion + QStringLiteral(" FROM ") + table +
                         QStringLiteral(" WHERE ") + where.sql + QStringLiteral(" WITH LOCK"),
                     where.params);
}

RowWrite UpdateRowIfUnchanged(fb::Statement &st, const QString &table, const RowValues &key,
                              const RowValues &read, const RowValues &assignments) {
    QStringList sets;
    QVariantList params;
    for (const auto &[column, value] : assignments) {
        sets << column + QStringLiteral(" = ?");
        params << value;
    }
    const KeyCondition where = keyCondition(key);
    const RowCondition unchanged = UnchangedCondition(read);
    // Follows the text: SET values first, then the key, then the values read. For "SET A = ? WHERE
    // ID = ? AND B = ?" the order is A, ID, B.
    params << where.params << unchanged.params;
    if (run(st,
            QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where.sql +
                unchanged.sql,
            params) > 0)
        return RowWrite::Written;
    return refused(st, table, key);
}

RowWrite DeleteRowIfUnchanged(fb::Statement &st, const QString &table, const RowValues &key,
                              const RowValues &read) {
    const KeyCondition where = keyCondition(key);
    const RowCondition unchanged = UnchangedCondition(read);
    if (run(st,
            QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + where.sql +
                unchanged.sql,
            where.params + unchanged.params) > 0)
        return RowWrite::Written;
    return refused(st, table, key);
}
