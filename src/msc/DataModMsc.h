#pragma once

#include "db/RowGuard.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Tdm;
namespace fb {
class Database;
class Statement;
class Transaction;
} // namespace fb

// Column values of an insert or an update: the column is a fixed word of the program, the
// value always goes to the server as a statement parameter.
using MscFields = RowValues;

// A row another row refers to: a card's person, a task's reader.
struct MscRowRef {
    QString table;
    int id = 0;
};

// The data module of the maintenance mode: its connection to the maintenance schema (tables
// named `Schema` + "_" + a fixed word, in the main or an extra database) and the generic
// statements the pages run. Table and column names are composed only from the schema prefix and
// fixed words of the program; every value is a statement parameter.
class TdmMsc {
  public:
    explicit TdmMsc(Tdm &main);
    ~TdmMsc();
    TdmMsc(const TdmMsc &) = delete;
    TdmMsc &operator=(const TdmMsc &) = delete;

    // The extra database `alias` (empty: the main database), the schema found by its
    // "<schema>_person" table. On false LastError says why.
    bool Connect(const QString &alias, const QString &schema);
    void Disconnect();
    bool IsConnected() const { return database_ != nullptr; }
    QString LastError;

    const QString &Schema() const { return schema_; }
    // "<schema>_<name>"
    QString Table(const QString &name) const;
    fb::Database *database() const { return database_; }

    // The write transaction: the inserts leave commit to a caller that opened it.
    fb::Transaction &WriteTransaction();

    bool TableExists(const QString &name);
    // The most characters each text column of "<prefix>_<table>" holds, by upper-case name, as
    // the maintenance database declares it (the archiving side owns the tables); empty when not
    // connected.
    QHash<QString, int> TextLengths(const QString &table);
    // The first column of the first row of "SELECT expression FROM <prefix>_table WHERE
    // condition", in a read transaction of its own; nothing when there is no row or the
    // statement fails (silently).
    std::optional<QVariant> SelectValue(const QString &table, const QString &expression,
                                        const QString &condition, const QVariantList &params = {});
    // The next value of "<prefix>_sq_<table>_id" inside the active write transaction; 0 when
    // no row comes back. Throws Error.
    int NextId(const QString &table);
    // The new row's id, or 0.
    int InsertWithId(const QString &table, const MscFields &fields);
    bool InsertLink(const QString &table, const QString &column1, const QString &column2, int first,
                    int second);
    bool UpdateById(const QString &table, int id, const MscFields &assignments);
    // Writes `assignments` only while the row still holds `read` (what the editor showed) and
    // the row `parent` (when named) is there, locked until the write is committed; a row
    // changed or deleted meanwhile keeps what it has and the user is told so. Failed: the
    // database refused (the error shown).
    RowWrite UpdateIfUnchanged(const QString &table, int id, const MscFields &read,
                               const MscFields &assignments, const MscRowRef &parent = {});
    // Inserts a row that refers to row `parentId` of `parent`, holding that row locked until the
    // insert is committed: the new id, or 0 when the database refused or the row is gone (the
    // user told which).
    int InsertReferring(const QString &table, const MscFields &fields, const MscRowRef &parent);
    // True when the row is gone, also when another user deleted it before (said so).
    bool DeleteById(const QString &table, int id);
    bool DeleteLink(const QString &table, const QString &column1, int id1, const QString &column2,
                    int id2);
    // Runs one change of the program's own text (table names from Table()) in a write
    // transaction of its own; the rows it touched, or nothing when it failed (rolled back,
    // `failure` shown with the database's cause beneath).
    std::optional<qint64> Execute(const QString &sql, const QVariantList &params,
                                  const QString &failure);
    // Runs `work` in the write transaction, started for it: committed when work returns true,
    // rolled back when it returns false or a database error comes (`failure` shown with the
    // cause beneath). True when committed.
    bool InTransaction(const QString &failure, const std::function<bool()> &work);
    // One change inside InTransaction's work: the rows it touched. Throws Error.
    qint64 Run(const QString &sql, const QVariantList &params = {});
    // Inside InTransaction's work: whether row `id` of `table` is there, locked until the
    // transaction ends. Throws Error.
    bool LockRow(const QString &table, int id);

    // Runs a read query in the read transaction, handing over every row; false (silently,
    // rolled back) when it fails. What was handed over before the failure stays with the caller.
    // onRow returns false to stop reading.
    bool Read(const QString &sql, const QVariantList &params,
              const std::function<bool(fb::Statement &)> &onRow);

  private:
    bool change(const QString &sql, const QVariantList &params, const QString &failure) {
        return Execute(sql, params, failure).has_value();
    }
    QString checkedTable(const QString &table) const;
    bool deleteRow(const QString &table, const std::function<RowValues()> &key);
    // The insert of InsertWithId inside the write transaction: the new id, or 0 when no id came.
    // Throws Error.
    int insertRow(const QString &table, const MscFields &fields);

    Tdm &main_;
    fb::Database *database_ = nullptr;
    QString schema_;
    std::unique_ptr<fb::Transaction> trnRead_;
    std::unique_ptr<fb::Statement> read_;
    std::unique_ptr<fb::Transaction> trnWrite_;
    std::unique_ptr<fb::Statement> write_;
};

// The maintenance mode's own words for a write the database refused; its cause goes beneath.
inline const QString kMscInsertFailure = QStringLiteral("Ошибка добавления записи!");
inline const QString kMscChangeFailure = QStringLiteral("Ошибка изменения записи!");
inline const QString kMscDeleteFailure = QStringLiteral("Ошибка удаления записи!");

// True for a plain SQL identifier: a Latin letter, then Latin letters, digits, "_" or "$".
bool IsPlainIdentifier(const QString &name);
