#pragma once

#include "db/DataSetRow.h"
#include "db/FbTransaction.h"
#include "db/TransactionParams.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

namespace fb {
class Database;
class Statement;
} // namespace fb

// An editable data set: the rows of a select held in memory, a current row, and insert, update
// and delete statements that write one row at a time, each committed at once in the set's own
// write transaction. Reads run in the set's own read transaction.
//
// The select's last line is its ORDER BY line (or empty) so the sort can be replaced. Parameters
// of the select come from setParam(); a detail set gets its parameter from its master's current
// row. Insert, update and delete statements name the row's fields as :FIELD, the values the row
// had before editing as :OLD_FIELD, and may use the set's parameters. An insert may end with
// RETURNING to bring back what the database filled in (a key given by a trigger).
//
// A failed post or delete throws (DbError from the server) after rolling back, and leaves the set
// as it was: the edit stays pending, the row that could not be deleted stays.
class DataSet : public QObject {
    Q_OBJECT

  public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit DataSet(fb::Database &db, const QStringList &readParams = trnparams::readCommitted(),
                     const QStringList &writeParams = trnparams::writeConcurrency(),
                     QObject *parent = nullptr);
    ~DataSet() override;

    void setSelectSql(const QString &sql) { selectSql_ = sql; }
    const QString &selectSql() const { return selectSql_; }
    void setInsertSql(const QString &sql) { insertSql_ = sql; }
    void setUpdateSql(const QString &sql) { updateSql_ = sql; }
    void setDeleteSql(const QString &sql) { deleteSql_ = sql; }
    void setKeyField(const QString &field) { keyField_ = field; }
    const QString &keyField() const { return keyField_; }
    // A new row gets its key from this generator just before it is posted (when still NULL).
    // Without one the key is the user's or the database's.
    void setGenerator(const QString &generator) { generator_ = generator; }
    // String fields whose empty text is written as NULL.
    void setNullIfEmpty(const QStringList &fields) { nullIfEmpty_ = fields; }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    // This set follows master: it reopens with the master's current masterField as paramName
    // whenever the master moves or reopens, and a row appended here gets that value in its own
    // field of the same name.
    void setMaster(DataSet *master, const QString &masterField, const QString &paramName);

    fb::Transaction &readTransaction() { return read_; }
    fb::Transaction &writeTransaction() { return write_; }

    // Adjusts the values written by a post; the row held keeps what the user sees.
    std::function<void(DataSetRow &written)> beforePost;
    // Runs after a post was committed, with the row as held.
    std::function<void(const DataSetRow &row)> afterPost;

    // Reads all rows; the first becomes current. Throws on failure, leaving the set closed.
    void open();
    // Drops the rows and a pending edit; commits what the transactions still hold.
    void close();
    void reopen();
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }

    const QStringList &fieldNames() const { return fields_; }
    int fieldIndex(const QString &field) const { return FieldIndex(fields_, field); }
    // The most characters the field's text column holds, as the select describes it; 0 for
    // other fields.
    int fieldLength(const QString &field) const;
    int rowCount() const { return int(rows_.size()); }
    // The row as shown: the pending edit for the current row while editing.
    const DataSetRow &row(int index) const;

    int currentRow() const { return current_; }
    // Posts a pending edit first (which may throw; the current row then stays).
    void setCurrentRow(int index);
    // Makes the first row whose field equals value current; false (nothing moves) when none.
    bool locate(const QString &field, const QVariant &value);
    // Of the current row; NULL without one.
    QVariant value(const QString &field) const;
    // Starts editing the current row when browsing.
    void setValue(const QString &field, const QVariant &value);

    bool canInsert() const { return !insertSql_.isEmpty(); }
    bool canUpdate() const { return !updateSql_.isEmpty(); }
    bool canDelete() const { return !deleteSql_.isEmpty(); }

    // Adds a new row at the end and makes it current (posting a pending edit first).
    void append();
    void edit();
    // Writes the pending row. An update that finds its row no longer as it was read (its
    // statement compares the OLD_ values) or deleted throws RowConflict and writes nothing.
    void post();
    void cancel();
    // Deletes the current row (a row not yet posted is just dropped). A row another user deleted
    // before is dropped from the set too, and RowConflict (Gone) thrown.
    void remove();

  signals:
    void aboutToReset();
    void reset();
    void rowAboutToBeInserted(int index);
    void rowInserted(int index);
    void rowAboutToBeRemoved(int index);
    void rowRemoved(int index);
    void rowChanged(int index);
    void currentChanged(int index);
    void stateChanged();

  private:
    void requireOpen() const;
    void setState(State state);
    void load();
    void followMaster();
    // The rows the statement touched.
    qint64 runWrite(const QString &sql, const DataSetRow &row, DataSetRow *returned);
    bool rowStillThere();
    void bind(fb::Statement &st, const DataSetRow *row) const;
    void dropRow(int index);

    fb::Database &db_;
    fb::Transaction read_;
    fb::Transaction write_;
    QString selectSql_, insertSql_, updateSql_, deleteSql_;
    QString keyField_, generator_;
    QStringList nullIfEmpty_;
    QHash<QString, QVariant> params_; // upper-case names

    DataSet *master_ = nullptr;
    QString masterField_, masterParam_;
    QList<DataSet *> details_;

    State state_ = State::Inactive;
    QStringList fields_;
    QList<int> lengths_; // of fields_
    QList<DataSetRow> rows_;
    int current_ = -1;
    DataSetRow pending_; // the row being edited or inserted
    DataSetRow before_;  // its values before editing (NULLs for a new row)
};
