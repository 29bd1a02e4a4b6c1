/*
 * Runs queries for the trend editor on the connection chosen by testDatabase. The model's
 * constructor starts a transaction, executes the SQL, keeps the column names and reads a first
 * batch; the view then asks for more through canFetchMore and fetchMore. Once atEnd_ is set, the
 * statement and transaction are closed while the rows already read stay available. The table name
 * list instead reads everything in one short transaction.
 */
#include "trends/TrendAdminQuery.h"

#include "base/ErrorLog.h"
#include "base/Errors.h"
#include "db/DataMod.h"
#include "db/TransactionParams.h"
#include "db/TransactionScope.h"

namespace {

// An alias that does not connect gives the main database without an error, so the same SQL may
// then run against other tables.
fb::Database &testDatabase(const QString &aliasText) {
    Tdm &data = dm();
    const QString alias = aliasText.trimmed();
    if (!alias.isEmpty() && data.ConnectExtraDatabases(alias, false))
        if (fb::Database *extra = data.GetExtraDatabase(alias); extra && extra->isAttached())
            return *extra;
    return data.pFIBDb;
}

// A null gives an empty text, so in the grid it looks the same as an empty string.
QString cellText(const QVariant &v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh.mm.ss"));
    return v.toString();
}

// Despite its name, onRow is called once with the executed statement and has to loop over fetch
// itself.
template <class OnRow> void readRows(const QString &aliasText, const QString &sql, OnRow onRow) {
    fb::Transaction trn(testDatabase(aliasText), trnparams::readCommitted());
    fb::TransactionScope scope(trn);
    fb::Statement q(trn, sql);
    q.execute();
    onRow(q);
    q.close();
    scope.commit();
}

} // namespace

TrendTestRowsModel::TrendTestRowsModel(const QString &sql, const QString &aliasText,
                                       QObject *parent)
    : QAbstractTableModel(parent),
      trn_(std::make_unique<fb::Transaction>(testDatabase(aliasText), trnparams::readCommitted())) {
    trn_->start();
    // The destructor does not run when a constructor throws, so the started transaction is closed
    // here before the error goes on.
    try {
        query_ = std::make_unique<fb::Statement>(*trn_, sql);
        query_->execute();
        for (int i = 0; i < query_->columnCount(); ++i)
            columns_ << query_->columnName(i);
    } catch (...) {
        closeQuery();
        throw;
    }
    fetchMore({});
}

TrendTestRowsModel::~TrendTestRowsModel() { closeQuery(); }

// The statement goes before the transaction it runs in. The checks allow repeated calls: reaching
// the end closes the query, and the destructor calls this again.
void TrendTestRowsModel::closeQuery() {
    query_.reset();
    if (trn_ && trn_->isActive())
        trn_->rollback(); // it only read
}

// A valid parent is a cell, and cells of a flat table have no children, so Qt expects 0 for it.
int TrendTestRowsModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int TrendTestRowsModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TrendTestRowsModel::data(const QModelIndex &index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return rows_.value(index.row()).value(index.column());
}

QVariant TrendTestRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return columns_.value(section);
    return section + 1;
}

bool TrendTestRowsModel::canFetchMore(const QModelIndex &parent) const {
    return !parent.isValid() && !atEnd_;
}

// With 300 rows the first call adds 256 and the second 44. With exactly 256, the first call cannot
// know that it reached the end; the second finds nothing, closes the query and adds no rows.
void TrendTestRowsModel::fetchMore(const QModelIndex &parent) {
    if (parent.isValid() || atEnd_)
        return;
    QList<QStringList> batch;
    try {
        while (batch.size() < Batch) {
            if (!query_->fetch()) {
                atEnd_ = true;
                break;
            }
            QStringList cells;
            for (int i = 0; i < columns_.size(); ++i)
                cells << cellText(query_->value(i));
            batch << cells;
        }
    } catch (const Error &e) {
        LogError(e.text());
        // Rows gathered in this batch before the failure are still shown; setting the end flag
        // stops the view from asking again.
        atEnd_ = true;
    }
    if (atEnd_)
        closeQuery();
    // An empty batch would give beginInsertRows a last row below the first, which Qt does not
    // allow.
    if (batch.isEmpty())
        return;
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + batch.size()) - 1);
    rows_ += batch;
    endInsertRows();
}

// TRIM removes the blank padding of the system name column, and COALESCE counts a null flag as a
// user table. Views are listed too, since RDB$RELATIONS holds both.
QStringList ReadTrendTableNames(const QString &aliasText) {
    QStringList names;
    readRows(aliasText,
             QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                            "COALESCE(RDB$SYSTEM_FLAG, 0)=0 ORDER BY 1"),
             [&](fb::Statement &q) {
                 while (q.fetch())
                     names << q.value(0).toString();
             });
    return names;
}
