#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace Firebird {
class IAttachment;
}

namespace fb {

class Transaction;

struct ConnectParams {
    // A local path opens the file with the embedded engine; "host:path" or "host/port:path"
    // goes to a server. Passed to the client library as is.
    QString database;
    QString user = "SYSDBA";
    QString password;
    QString role;
    // The client library the settings name. Informational: one fbclient is linked on this
    // platform, but the value is kept so settings round-trip unchanged.
    QString clientLibrary;
};

// The client library installs SIGINT and SIGTERM handlers of its own at its first attach, and
// from them shuts every attachment down behind the program's back. A program with handlers of
// its own calls this before installing them: the library's go in first and are replaced for good,
// so a signal that arrives while the program attaches reaches the program alone.
void InstallClientSignalHandlers();

// Closes every attachment of the process at once, for a program stopped by a signal that must
// not leave its connections to time out on the server. A program's normal end does the same by
// itself.
void ShutdownClient();

// One attachment. The destructor detaches; transactions and statements still alive at that
// moment are rolled back and freed first, so nothing is left behind on the server.
class Database {
  public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // SQL dialect 3, connection character set UTF8 (the server transliterates to the
    // database's character set and refuses characters it cannot hold). Throws DbError.
    void attach(const ConnectParams &p);
    // Creates the file (or the server-side database) and stays attached to it.
    void create(const ConnectParams &p, const QString &defaultCharset = "WIN1251",
                int pageSize = 8192);
    // Rolls back active transactions of this attachment and detaches; a no-op when detached.
    void detach();
    // Drops the attached database (file and all) and leaves this object detached.
    void drop();
    // Detaches what is left of a lost attachment (its transactions roll back with it and stay
    // usable; statements prepare again) and attaches anew with the same parameters.
    void reattach();
    // A round trip to the server; throws DbError, connectionLost() when the link is gone.
    void ping();
    bool isAttached() const;
    const ConnectParams &params() const;

    // Runs one DDL/DML statement in its own transaction and commits it. Throws DbError (after
    // rolling that transaction back).
    void executeImmediate(const QString &sql);

    // Names of the non-system tables (views excluded), upper case, trimmed, sorted.
    QStringList userTableNames();
    // Case-insensitive; a failure of the look-up counts as false.
    bool tableExists(const QString &name);
    bool columnExists(const QString &table, const QString &column);

  private:
    friend class Transaction;
    friend class Statement;
    Firebird::IAttachment *handle() const; // throws Error when detached
    void open(const ConnectParams &p, bool createFile, const QString &charset, int pageSize);
    void registerTransaction(Transaction *t);
    void unregisterTransaction(Transaction *t);

    ConnectParams params_;
    Firebird::IAttachment *att_ = nullptr;
    std::vector<Transaction *> transactions_;
};

} // namespace fb
