#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

// The TRENDS rows as the administration windows and the script commands read and write them.
// Every function throws Error; the transaction it used is rolled back then.

// One row of the trend list.
struct TrendListRow {
    qint32 id = 0;
    QString name;
    QString extraDb;
    QDateTime updated;
    QVariant version = {}; // of the row as listed
};

// Every trend, sorted by name without regard to case.
QList<TrendListRow> ReadTrendList();

// What the editor stores of one trend (it reads through ReadTrendDefinition).
struct TrendStoredRow {
    QString name;
    QString extraDb;
    QString body;
};

// Inserts a new row (id < 0: the new key from GEN_TRENDS_ID is returned) or updates the row of
// id while its DTUPDATE is still `updated` (throws RowConflict otherwise, nothing written);
// DTUPDATE becomes now in both cases and `updated` takes it. Texts reach the statement only as
// parameters.
qint32 WriteTrendRow(qint32 id, const TrendStoredRow &row, QDateTime &updated);

// Only while the row is still at `version` as listed (any version when null): RowConflict
// otherwise, Changed or Gone, nothing deleted.
void DeleteTrendRow(qint32 id, const QVariant &version = {});
