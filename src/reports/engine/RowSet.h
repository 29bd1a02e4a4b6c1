#pragma once

#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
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
// keepGoing, when given, is asked between rows with the number read so far; false stops the read,
// rolls the transaction back and returns nullopt. Throws DbError.
std::optional<RowSet> FetchRows(fb::Database &db, const QString &sql,
                                const std::function<QVariant(const QString &name)> &param,
                                const std::function<bool(qsizetype rowsRead)> &keepGoing = {});

} // namespace report
