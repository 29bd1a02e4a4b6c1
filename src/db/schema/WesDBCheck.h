#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace fb {
class Database;
class Statement;
} // namespace fb

// The schema version this program records in REPO under WesVersionKey.
inline constexpr const char *WesDatabaseVersion = "20250909";
inline constexpr const char *WesVersionKey = "WES_DATABASE_VERSION";

// Told the text of every statement and existence test the check runs, in order.
using CheckObserver = std::function<void(const QString &)>;

// Brings the database of WrQuery's transaction up to this program's schema and seeds module
// types, the supervisor and the rights. Never throws and never reports: a step that fails is
// rolled back and skipped. WrQuery's transaction is left inactive.
void CheckDatabase(fb::Statement &WrQuery, const CheckObserver &observer = {});

// What the upgrade steps make, in their order: a table (empty column) or a column of a table.
struct SchemaObject {
    QString table;
    QString column;
};
std::vector<SchemaObject> UpgradeTargets();

// Runs one statement in WrQuery's transaction and commits; false (after a rollback) on any error.
bool ExecDDL(fb::Statement &WrQuery, const QString &sql);

// VAL of the version row, or empty when there is none or REPO cannot be read.
QString ReadDatabaseVersion(fb::Statement &WrQuery);

// Both ignore case; a failed look-up counts as missing.
bool TableExists(fb::Database &db, const QString &name);
bool ColumnExists(fb::Database &db, const QString &table, const QString &column);
