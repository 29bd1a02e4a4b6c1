/*
 * Builds one INSERT with a "?" per column and runs it again for each row; values bind by position,
 * so they must follow the column order.
 */
#include "db/schema/DemoRows.h"

#include "db/FbTransaction.h"

RowInserter::RowInserter(fb::Transaction &trn, const QString &table, const QStringList &columns)
    : q_(trn) {
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << "?";
    q_.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table, columns.join(", "), marks.join(", ")));
}

void RowInserter::add(const QVariantList &values) {
    for (int i = 0; i < values.size(); ++i)
        q_.setParam(i, values[i]);
    q_.execute();
}
