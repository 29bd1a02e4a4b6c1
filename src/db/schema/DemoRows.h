#pragma once

#include <QStringList>
#include <QVariantList>

#include "db/FbStatement.h"

namespace fb {
class Transaction;
}

// Inserts rows into one table through one prepared statement of the caller's transaction.
class RowInserter {
  public:
    RowInserter(fb::Transaction &trn, const QString &table, const QStringList &columns);
    void add(const QVariantList &values);

  private:
    fb::Statement q_;
};
