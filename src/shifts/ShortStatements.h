#pragma once

#include <QString>
#include <QVariantList>

namespace fb {
class Database;
class Transaction;
} // namespace fb

// Manual input and the shift windows run every statement in a short transaction of its own,
// committed at once; a failure rolls it back and throws. Values are always statement parameters.

// Executes one changing statement; returns the rows it touched.
qint64 ExecuteOwn(fb::Database &db, const QString &sql, const QVariantList &params = {});

// The first row of a select (empty when there is none).
QVariantList ReadFirstRow(fb::Database &db, const QString &sql, const QVariantList &params = {});

// Every row of a select.
QList<QVariantList> ReadRows(fb::Database &db, const QString &sql, const QVariantList &params = {});

// The same inside a caller's active transaction, for a unit of several statements that must
// commit together; the caller commits or rolls back.
qint64 ExecuteIn(fb::Transaction &trn, const QString &sql, const QVariantList &params = {});
QVariantList ReadFirstRowIn(fb::Transaction &trn, const QString &sql,
                            const QVariantList &params = {});
QList<QVariantList> ReadRowsIn(fb::Transaction &trn, const QString &sql,
                               const QVariantList &params = {});
