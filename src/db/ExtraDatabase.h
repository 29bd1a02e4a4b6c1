#pragma once

#include "db/FbDatabase.h"
#include "db/FbTransaction.h"

#include <QString>

#include <memory>

// One extra database that reports and trends may read from: its own connection and transaction,
// connected on first use. Reports find the connection by its component name "ds" + alias.
struct TExtradataRec {
    QString alias;
    QString description;
    // Database name already expanded, user and password resolved against the main connection.
    fb::ConnectParams params;
    // False when the stored password could not be recovered: the entry never connects.
    bool passwordKnown = true;
    std::unique_ptr<fb::Database> database;
    std::unique_ptr<fb::Transaction> transaction;

    QString databaseName() const { return "ds" + alias.trimmed(); }
    QString transactionName() const { return "trn" + alias.trimmed(); }
    // Case and surrounding blanks do not matter.
    bool matches(const QString &name) const;
};
