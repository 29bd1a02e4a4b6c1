#pragma once

#include "base/Errors.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace fb {
class Statement;
}

// Optimistic concurrency for editors: a change of a row is written only while the row still holds
// what the editor read of it, so that two workstations editing one row never silently overwrite
// each other.

// Columns and the values an editor read of them (or is about to write).
using RowValues = QList<std::pair<QString, QVariant>>;

// The words " AND ..." that hold while a row still has `read`, and their parameters in order.
// Values are compared as lists show them: a null as an empty text, a moment to the second.
struct RowCondition {
    QString sql;
    QVariantList params;
};
RowCondition UnchangedCondition(const RowValues &read);

// What came of a guarded write.
enum class RowWrite { Written, Changed, Gone, Failed };

// The number of the transaction that wrote a row as it is now: it moves on with every committed
// change, whoever made it, so an editor that read it can tell its row is still as read.
inline const QString kRowVersion = QStringLiteral("RDB$RECORD_VERSION");

// What a write over a row read from a list compares: its version as listed, nothing when the
// caller read none.
RowValues ListedVersion(const QVariant &version);

// The statements below run in the transaction of `st`, started by the caller, who commits;
// table and column names are fixed words of the program, `key` the columns naming the row.
// They throw Error when the database refuses.

// The row's version, the row locked until the transaction ends; null when the row is gone.
QVariant LockRowVersion(fb::Statement &st, const QString &table, const RowValues &key);
// Writes `assignments` only while the row still holds `read` (its version or the columns read):
// Written, else Changed or Gone with nothing written.
RowWrite UpdateRowIfUnchanged(fb::Statement &st, const QString &table, const RowValues &key,
                              const RowValues &read, const RowValues &assignments);
// Deletes the row only while it still holds `read`: Written, else Changed or Gone.
RowWrite DeleteRowIfUnchanged(fb::Statement &st, const QString &table, const RowValues &key,
                              const RowValues &read);

// The user's words for a refused write: another user changed or deleted the row.
QString RowConflictText(RowWrite outcome);

// An update of a data set that found its row changed or deleted by another user; its text is the
// user's words.
class RowConflict : public Error {
  public:
    explicit RowConflict(RowWrite outcome) : Error(RowConflictText(outcome)), outcome_(outcome) {}
    RowWrite outcome() const { return outcome_; }

  private:
    RowWrite outcome_;
};
