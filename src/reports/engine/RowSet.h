#pragma once

#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace fb {
class Database;
}

// The rows of one data source, read whole: groups look one row ahead and a report with total
// pages walks the rows twice.
namespace report {

struct RowSet {
    QStringList columns; // upper case
    std::vector<QVariantList> rows;

    int columnIndex(const QString &name) const; // -1 when missing; case-insensitive
};

// Runs a select in its own read-committed transaction; params bind ":NAME" parameters by name.
// Throws DbError.
RowSet FetchRows(fb::Database &db, const QString &sql,
                 const std::function<QVariant(const QString &name)> &param);

} // namespace report
