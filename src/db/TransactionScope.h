#pragma once

#include "db/FbTransaction.h"

namespace fb {

// The bracket of every short unit of work on a shared transaction: starts it when inactive,
// commit() ends it, and leaving the scope any other way (an exception, an early return) rolls
// it back, so a failed statement never leaves a transaction open behind a shared statement.
class TransactionScope {
  public:
    explicit TransactionScope(Transaction &trn) : trn_(trn) {
        if (!trn_.isActive())
            trn_.start();
    }
    ~TransactionScope() {
        if (!committed_)
            trn_.rollback();
    }
    TransactionScope(const TransactionScope &) = delete;
    TransactionScope &operator=(const TransactionScope &) = delete;

    void commit() {
        trn_.commit();
        committed_ = true;
    }

  private:
    Transaction &trn_;
    bool committed_ = false;
};

// Ends a transaction that may be active without letting a failed commit escape: what cannot be
// committed is rolled back.
inline void CommitOrRollback(Transaction &trn) {
    if (!trn.isActive())
        return;
    try {
        trn.commit();
    } catch (...) {
        trn.rollback();
    }
}

} // namespace fb
