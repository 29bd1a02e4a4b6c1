#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace fb {

class Transaction;

// One prepared SQL statement on a transaction. Column values map to QVariant as:
// SMALLINT/INTEGER -> int; BIGINT -> qlonglong; NUMERIC/DECIMAL with a scale -> double (exact
// digits through scaledValue()); FLOAT/DOUBLE PRECISION -> double; CHAR/VARCHAR -> QString
// (CHAR keeps its blanks up to the declared length; OCTETS columns -> QByteArray);
// TIMESTAMP -> QDateTime (local, no zone conversion); DATE -> QDate; TIME -> QTime;
// BOOLEAN -> bool; BLOB SUB_TYPE TEXT -> QString; other blobs -> QByteArray; NULL -> QVariant().
// Parameters take int/qint64/double/bool/QString/QDate/QTime/QDateTime/QByteArray (a null
// QVariant is NULL); the server converts them to the described type, so text given for a
// number is parsed with "." and a text or bytes given for a blob parameter becomes a new blob.
class Statement {
  public:
    explicit Statement(Transaction &trn);
    Statement(Transaction &trn, const QString &sql); // prepares
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Accepts "?" and ":NAME" parameters; a name may repeat and means the same value. Colons
    // inside string literals, quoted names, comments and the body of EXECUTE BLOCK are left to
    // the server. Throws DbError; the statement is then unprepared.
    void prepare(const QString &sql);
    bool isPrepared() const;
    // Moves the statement to another transaction (possibly of another attachment); a prepared
    // text is prepared again there. Used to point a shared statement at an extra database.
    void setTransaction(Transaction &trn);

    int paramCount() const;
    QStringList paramNames() const;              // upper case; "" for "?"
    void setParam(int index, const QVariant &v); // 0-based; throws Error when out of range
    void setParam(const QString &name, const QVariant &v); // every occurrence; throws when unknown
    void clearParams();                                    // all NULL

    // Opens a cursor for a select; runs anything else. A statement that returns one row without
    // a cursor (EXECUTE PROCEDURE, ... RETURNING) makes that row available to fetch() once.
    // Throws Error when the transaction is not active, DbError from the server.
    void execute();
    bool fetch(); // next row; false at the end, which also closes the cursor
    void close(); // closes an open cursor; the statement stays prepared
    bool isOpen() const;

    int columnCount() const;
    QString columnName(int i) const;            // alias, upper case
    int columnIndex(const QString &name) const; // -1 when missing; case-insensitive
    // The most characters a CHAR or VARCHAR column holds, as described; 0 for other columns.
    int textLength(int i) const;
    QVariant value(int i) const;
    QVariant value(const QString &name) const; // throws Error for an unknown column
    bool isNull(int i) const;
    // Exact value of an integer or NUMERIC/DECIMAL column: the unscaled integer and its scale
    // (value = raw * 10^scale, scale <= 0); nullopt for NULL. Throws Error for other types.
    std::optional<qint64> scaledValue(int i, int *scale) const;

    // Rows inserted, updated or deleted by the last execute(); for a select, rows fetched so far.
    qint64 rowsAffected() const;
    Transaction &transaction() const;
    QString sql() const;

    // Prepares sql, binds params in order, executes and returns the first column of the first
    // row (a null QVariant when there is none). The cursor is closed afterwards.
    QVariant scalar(const QString &sql, const QVariantList &params = {});

  private:
    friend class Transaction;
    struct Impl;
    void releaseHandles(); // the transaction or attachment is going away
    void orphan();         // the transaction object is going away
    std::unique_ptr<Impl> d;
};

} // namespace fb
