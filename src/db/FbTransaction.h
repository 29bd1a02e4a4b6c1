#pragma once

#include <QStringList>

#include <vector>

namespace Firebird {
class ITransaction;
}

namespace fb {

class Database;
class Statement;

// A transaction of one attachment, started and ended explicitly; restartable after commit or
// rollback. The destructor rolls back when active.
class Transaction {
  public:
    // Parameter words (with or without the "isc_tpb_" prefix, any case): "read", "write",
    // "read_committed", "rec_version", "no_rec_version", "concurrency", "consistency",
    // "nowait", "wait". An empty list leaves the server's defaults. An unknown word throws
    // Error here rather than at start().
    explicit Transaction(Database &db, const QStringList &params = {});
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Throws Error when already active or the database is detached, DbError from the server.
    void start();
    // commit() and rollback() close the cursors of this transaction's statements first;
    // commitRetaining() keeps them open and the transaction active.
    void commit();
    void commitRetaining();
    // Never throws when the server has already lost the transaction: the handle is released
    // either way, so an error path can always roll back.
    void rollback();
    bool isActive() const;

    Database &database() const;
    const QStringList &params() const;

  private:
    friend class Database;
    friend class Statement;
    Firebird::ITransaction *handle() const; // throws Error when not active
    void closeCursors();
    void abandon();        // the attachment is going away: free statements, roll back
    void forgetDatabase(); // the Database object is going away
    void registerStatement(Statement *s);
    void unregisterStatement(Statement *s);

    Database *db_;
    QStringList params_;
    std::vector<unsigned char> tpb_;
    Firebird::ITransaction *tra_ = nullptr;
    std::vector<Statement *> statements_;
};

} // namespace fb
