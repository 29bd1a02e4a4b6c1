/*
 * Runs one select and copies its whole result into memory, so the rows can be walked after the
 * statement and its transaction are gone. Column names are folded to upper case while the set is
 * filled, and the lookup folds its argument to match.
 */
#include "reports/engine/RowSet.h"

#include "db/Fb.h"
#include "db/TransactionParams.h"

namespace report {

int RowSet::columnIndex(const QString &name) const { return columns.indexOf(name.toUpper()); }

std::optional<RowSet> FetchRows(fb::Database &db, const QString &sql,
                                const std::function<QVariant(const QString &name)> &param,
                                const std::function<bool(qsizetype rowsRead)> &keepGoing) {
    constexpr size_t RowsBetweenAsks = 256;
    fb::Transaction trn(db, trnparams::readCommitted());
    trn.start();
    fb::Statement q(trn, sql);
    const QStringList names = q.paramNames();
    for (int i = 0; i < names.size(); ++i)
        q.setParam(i, param(names[i]));
    q.execute();
    RowSet set;
    for (int i = 0; i < q.columnCount(); ++i)
        set.columns << q.columnName(i).toUpper();
    const int n = q.columnCount();
    while (q.fetch()) {
        // Asked after a fetch but before that row is stored, so at counts 0, 256, 512 and so on;
        // an empty result never asks.
        if (keepGoing && set.rows.size() % RowsBetweenAsks == 0 &&
            !keepGoing(qsizetype(set.rows.size())))
            return std::nullopt; // the transaction's destructor rolls it back
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        set.rows.push_back(std::move(row));
    }
    trn.commit();
    return set;
}

} // namespace report
