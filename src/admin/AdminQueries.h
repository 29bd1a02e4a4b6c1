#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

namespace fb {
class Database;
class Statement;
class Transaction;
} // namespace fb

// Runs a select in a short read transaction of its own and hands over every row. Throws
// DbError (the transaction rolled back).
void ReadRows(fb::Database &db, const QString &sql,
              const std::function<void(const fb::Statement &)> &onRow,
              const QVariantList &params = {});

// Runs one statement with its parameters in an active transaction.
void Execute(fb::Transaction &trn, const QString &sql, const QVariantList &params = {});

// A comma-separated list of integer keys for an IN (...) clause.
QString KeyList(const QList<int> &keys);
