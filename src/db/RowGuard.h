#pragma once

#include "base/Errors.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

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
