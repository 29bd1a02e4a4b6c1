#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The trend editor's test of a series query: run on the extra database the alias text names
// (when it is not empty and connects), else on the main database, in a read-committed
// transaction of its own that ends with the call.
struct TrendTestRows {
    QStringList columns;
    QList<QStringList> rows; // time stamps as "dd.mm.yyyy hh.nn.ss"
};

// Throws Error with the server's message.
TrendTestRows RunTrendTestQuery(const QString &sql, const QString &aliasText);

// The user tables of the same connection, by name, to help writing a query.
QStringList ReadTrendTableNames(const QString &aliasText);
