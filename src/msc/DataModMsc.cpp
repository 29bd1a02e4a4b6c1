/*
 * Runs the statements of the maintenance pages against one schema, through two pairs of
 * transaction and statement: one for reading, one for writing. Connect creates both pairs and
 * Disconnect destroys them, so a page connects before anything else. Methods that compose a change
 * themselves put table and column names through an identifier check, because names become part of
 * the SQL text, while values travel as parameters. InTransaction starts the write transaction,
 * commits or rolls back and shows the error; Run, LockRow and insertRow work inside such a
 * transaction and throw. All writes share one statement object, so a new prepare replaces the
 * previous statement.
 */
#include "msc/DataModMsc.h"

#include "base/Dialogs.h"
#include "db/ColumnLengths.h"
#include "db/DataMod.h"
#include "db/Fb.h"
#include "db/TransactionParams.h"
#include "db/TransactionScope.h"

#include <QRegularExpression>

// The pattern is built once and kept for later calls. An empty name fails because a first letter
// is required; "sq_1" passes, "1sq" and "a b" do not.
bool IsPlainIdentifier(const QString &name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return plain.match(name).hasMatch();
}

namespace {

// Hands the name back so that the check can sit inside the expression that composes the SQL; a bad
// name throws before any text is prepared.
QString checkedName(const QString &name) {
    if (!IsPlainIdentifier(name))
        throw Error(QStringLiteral("Недопустимое имя в запросе: ") + name);
    return name;
}

// Keeps the order and the values as they are; a single bad column name throws and no list comes
// back.
MscFields checkedNames(const MscFields &fields) {
    MscFields checked;
    for (const auto &[column, value] : fields)
        checked << std::pair{checkedName(column), value};
    return checked;
}

// Parameters count from 0, so the list must follow the order of the "?" marks in a statement
// already prepared.
void bind(fb::Statement &st, const QVariantList &params) {
    for (int i = 0; i < params.size(); ++i)
        st.setParam(i, params[i]);
}

} // namespace

TdmMsc::TdmMsc(Tdm &main) : main_(main) {}

TdmMsc::~TdmMsc() { Disconnect(); }

// The statements go first because they were built on a reference to their transactions. Calling
// this while not connected does nothing harmful, as resetting an empty pointer has no effect;
// schema_ keeps its last value.
void TdmMsc::Disconnect() {
    read_.reset();
    write_.reset();
    trnRead_.reset();
    trnWrite_.reset();
    database_ = nullptr;
}

bool TdmMsc::Connect(const QString &alias, const QString &schema) {
    // Dropping the old connection first means a failed Connect leaves the object disconnected, not
    // still working on the previous schema.
    Disconnect();
    LastError.clear();
    fb::Database *db = &main_.pFIBDb;
    QString fileName = db->params().database;
    if (!alias.trimmed().isEmpty()) {
        TExtradataRec *extra = main_.FindExtraDatabase(alias);
        if (!extra) {
            LastError = QStringLiteral("Дополнительная база данных не найдена: ") + alias;
            return false;
        }
        // No result is taken here; the isAttached test below decides whether the extra database
        // can be used.
        main_.ConnectExtraDatabases(alias, false);
        db = extra->database.get();
        fileName = extra->params.database;
    }
    if (!db->isAttached()) {
        LastError = QStringLiteral("Ошибка подключения к базе данных: ") + fileName;
        return false;
    }
    // The prefix becomes part of every statement's text, so only a plain identifier can name
    // a schema; anything else cannot be one that exists.
    if (!IsPlainIdentifier(schema) || !db->tableExists(schema + QStringLiteral("_person"))) {
        LastError = QStringLiteral("Схема \"") + schema +
                    QStringLiteral("\" не найдена в базе данных: ") + alias;
        return false;
    }
    // The state is set only after all the checks have passed, so IsConnected is true only for a
    // schema that was found.
    database_ = db;
    schema_ = schema;
    trnRead_ = std::make_unique<fb::Transaction>(*db, trnparams::readCommitted());
    read_ = std::make_unique<fb::Statement>(*trnRead_);
    // With "nowait" a row locked by another transaction gives an error at once instead of freezing
    // the program until that transaction ends.
    trnWrite_ = std::make_unique<fb::Transaction>(
        *db, QStringList{"write", "read_committed", "rec_version", "nowait"});
    write_ = std::make_unique<fb::Statement>(*trnWrite_);
    return true;
}

QString TdmMsc::Table(const QString &name) const { return schema_ + u'_' + name; }

QString TdmMsc::checkedTable(const QString &table) const {
    if (!database_)
        throw Error(QStringLiteral("Нет подключения к базе данных"));
    return Table(checkedName(table));
}

// The reference lasts until the next Connect or Disconnect, as both destroy the transaction.
fb::Transaction &TdmMsc::WriteTransaction() {
    if (!trnWrite_)
        throw Error(QStringLiteral("Нет подключения к базе данных"));
    return *trnWrite_;
}

// Takes the full table name: unlike the other methods, it adds no schema prefix.
bool TdmMsc::TableExists(const QString &name) { return database_ && database_->tableExists(name); }

QHash<QString, int> TdmMsc::TextLengths(const QString &table) {
    return database_ ? TextColumnLengths(*database_, Table(checkedName(table)))
                     : QHash<QString, int>{};
}

// onRow must not call Read or SelectValue on the same object: they would prepare a new query on
// the statement still being fetched.
bool TdmMsc::Read(const QString &sql, const QVariantList &params,
                  const std::function<bool(fb::Statement &)> &onRow) {
    if (!read_)
        return false;
    try {
        fb::TransactionScope scope(*trnRead_);
        read_->prepare(sql);
        bind(*read_, params);
        read_->execute();
        while (read_->fetch())
            if (!onRow(*read_)) {
                // Stopping early is not a failure: the cursor is closed, the transaction commits
                // and the result is true.
                read_->close();
                break;
            }
        scope.commit();
        return true;
    } catch (const Error &) {
        return false;
    }
}

// A row whose column is null gives a null QVariant inside the optional, which differs from the
// empty optional for no row. The expression and condition enter the SQL as given, so values belong
// in params.
std::optional<QVariant> TdmMsc::SelectValue(const QString &table, const QString &expression,
                                            const QString &condition, const QVariantList &params) {
    std::optional<QVariant> value;
    try {
        const QString sql = QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM ") +
                            checkedTable(table) + QStringLiteral(" WHERE ") + condition;
        if (!Read(sql, params, [&value](fb::Statement &st) {
                value = st.value(0);
                return false;
            }))
            return std::nullopt;
    } catch (const Error &) {
        return std::nullopt;
    }
    return value;
}

// For schema "msc" and table "person" this asks for GEN_ID(msc_sq_person_id, 1); RDB$DATABASE
// serves as a table of one row. Generators stand outside transaction control, so a rolled back
// insert leaves a gap in the ids.
int TdmMsc::NextId(const QString &table) {
    fb::Statement &st = *write_;
    const QVariant id =
        st.scalar(QStringLiteral("SELECT GEN_ID(") + schema_ + QStringLiteral("_sq_") +
                  checkedName(table) + QStringLiteral("_id, 1) AS ID FROM RDB$DATABASE"));
    return id.isNull() ? 0 : id.toInt();
}

int TdmMsc::insertRow(const QString &table, const MscFields &fields) {
    const QString target = checkedTable(table);
    QStringList columns{QStringLiteral("id")}, marks{QStringLiteral("?")};
    QVariantList params;
    for (const auto &[column, value] : fields) {
        columns << checkedName(column);
        marks << QStringLiteral("?");
        params << value;
    }
    // The id is drawn after the names are checked, so a bad name uses up no value, and before Run,
    // because NextId uses the same write statement.
    const int id = NextId(table);
    if (id < 1)
        return 0;
    // "id" is the first column, so its value must be the first parameter: a single field "name"
    // gives (id, name) VALUES (?, ?).
    params.prepend(id);
    Run(QStringLiteral("INSERT INTO ") + target + QStringLiteral(" (") +
            columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
            marks.join(QStringLiteral(", ")) + u')',
        params);
    return id;
}

int TdmMsc::InsertWithId(const QString &table, const MscFields &fields) {
    if (!trnWrite_)
        return 0;
    // Inside the caller's transaction an error is swallowed without a message, and 0 is the only
    // sign that the caller should not commit.
    if (trnWrite_->isActive()) { // the caller's transaction decides
        try {
            return insertRow(table, fields);
        } catch (const Error &) {
            return 0;
        }
    }
    int id = 0;
    InTransaction(kMscInsertFailure, [&] {
        id = insertRow(table, fields);
        return id > 0;
    });
    return id;
}

bool TdmMsc::LockRow(const QString &table, int id) {
    return !LockRowVersion(*write_, checkedTable(table), {{QStringLiteral("id"), id}}).isNull();
}

int TdmMsc::InsertReferring(const QString &table, const MscFields &fields,
                            const MscRowRef &parent) {
    int id = 0;
    bool gone = false;
    // The parent is locked before the insert, so nobody can delete it between the check and the
    // commit.
    InTransaction(kMscInsertFailure, [&] {
        gone = !LockRow(parent.table, parent.id);
        if (!gone)
            id = insertRow(table, fields);
        return id > 0;
    });
    // The warning waits until the transaction has ended, so no lock is held while the user reads
    // it.
    if (gone)
        Dialogs::warning(RowConflictText(RowWrite::Gone));
    return id;
}

RowWrite TdmMsc::UpdateIfUnchanged(const QString &table, int id, const MscFields &read,
                                   const MscFields &assignments, const MscRowRef &parent) {
    RowWrite outcome = RowWrite::Failed;
    InTransaction(kMscChangeFailure, [&] {
        // An empty parent table, the default, means there is no row to hold.
        if (!parent.table.isEmpty() && !LockRow(parent.table, parent.id)) {
            outcome = RowWrite::Gone;
            return false;
        }
        outcome = UpdateRowIfUnchanged(*write_, checkedTable(table), {{QStringLiteral("id"), id}},
                                       checkedNames(read), checkedNames(assignments));
        // Any outcome but Written ends without a commit, which also frees the parent's lock.
        return outcome == RowWrite::Written;
    });
    if (outcome == RowWrite::Changed || outcome == RowWrite::Gone)
        Dialogs::warning(RowConflictText(outcome));
    return outcome;
}

bool TdmMsc::InsertLink(const QString &table, const QString &column1, const QString &column2,
                        int first, int second) {
    if (!trnWrite_)
        return false;
    // True when this call opens the transaction itself. Otherwise it neither commits, rolls back
    // nor shows a message, and the caller learns of the failure from the false result.
    const bool owned = !trnWrite_->isActive();
    try {
        const QString sql = QStringLiteral("INSERT INTO ") + checkedTable(table) +
                            QStringLiteral(" (") + checkedName(column1) + QStringLiteral(", ") +
                            checkedName(column2) + QStringLiteral(") VALUES (?, ?)");
        if (owned)
            trnWrite_->start();
        write_->prepare(sql);
        bind(*write_, {first, second});
        write_->execute();
        if (owned)
            trnWrite_->commit();
        return true;
    } catch (const Error &e) {
        if (owned) {
            trnWrite_->rollback();
            if (Dialogs::instance().message(
                    QStringLiteral("Ошибка добавления записи. Показать отладочную информацию?"),
                    Dialogs::Kind::Confirmation, Dialogs::Yes | Dialogs::No) == Dialogs::ResultYes)
                Dialogs::error(e.text());
        }
        return false;
    }
}

qint64 TdmMsc::Run(const QString &sql, const QVariantList &params) {
    write_->prepare(sql);
    bind(*write_, params);
    write_->execute();
    return write_->rowsAffected();
}

bool TdmMsc::InTransaction(const QString &failure, const std::function<bool()> &work) {
    try {
        // WriteTransaction is called inside the try, so a missing connection is reported like a
        // database error. When the catch runs, the scope has already been left, so the dialog
        // holds up no open work.
        fb::TransactionScope scope(WriteTransaction());
        // No message is shown on this path; the caller has to tell the user why the work was given
        // up.
        if (!work())
            return false;
        scope.commit();
        return true;
    } catch (const Error &e) {
        Dialogs::error(failure, e);
        return false;
    }
}

std::optional<qint64> TdmMsc::Execute(const QString &sql, const QVariantList &params,
                                      const QString &failure) {
    std::optional<qint64> rows;
    InTransaction(failure, [&] {
        // Zero rows is still a value, so a change that matches no row counts as done in Execute
        // and in change().
        rows = Run(sql, params);
        return true;
    });
    return rows;
}

bool TdmMsc::UpdateById(const QString &table, int id, const MscFields &assignments) {
    QString sql;
    QVariantList params;
    try {
        QStringList sets;
        for (const auto &[column, value] : assignments) {
            sets << checkedName(column) + QStringLiteral(" = ?");
            params << value;
        }
        // The id goes last to match the final mark, as in "SET name = ?, note = ? WHERE id = ?".
        // The row is overwritten without comparing what it held; UpdateIfUnchanged does compare.
        params << id;
        sql = QStringLiteral("UPDATE ") + checkedTable(table) + QStringLiteral(" SET ") +
              sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = ?");
    } catch (const Error &e) {
        Dialogs::error(kMscChangeFailure, e);
        return false;
    }
    return change(sql, params, kMscChangeFailure);
}

// The key comes as a function so that a bad column name throws inside InTransaction and is shown
// as a deletion error.
bool TdmMsc::deleteRow(const QString &table, const std::function<RowValues()> &key) {
    RowWrite outcome = RowWrite::Failed;
    InTransaction(kMscDeleteFailure, [&] {
        outcome = DeleteRowIfUnchanged(*write_, checkedTable(table), key(), {});
        return true;
    });
    if (outcome == RowWrite::Gone)
        Dialogs::warning(RowConflictText(outcome));
    // Gone counts as success, since the row is absent either way.
    return outcome != RowWrite::Failed;
}

bool TdmMsc::DeleteById(const QString &table, int id) {
    return deleteRow(table, [id] { return RowValues{{QStringLiteral("id"), id}}; });
}

bool TdmMsc::DeleteLink(const QString &table, const QString &column1, int id1,
                        const QString &column2, int id2) {
    return deleteRow(table, [&] {
        return RowValues{{checkedName(column1), id1}, {checkedName(column2), id2}};
    });
}
