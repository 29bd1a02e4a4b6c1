#pragma once

#include <QString>

#include <vector>

namespace fb {
class Database;
struct ConnectParams;
} // namespace fb

// A table whose integer key new rows draw from a generator.
struct KeyGenerator {
    QString generator;
    QString table;
    QString key;
};

// The key generators of the plant tables (GEN_<TABLE>_ID).
const std::vector<KeyGenerator> &PlantKeyGenerators();

// The plant database as it stood before this program's upgrade step: the data servers' tables
// and this program's older tables, with their keys and generators. CheckDatabase completes it.
void CreateBaseSchema(fb::Database &db);

// Creates a new plant database file (default character set WIN1251): the base schema, the
// upgrade and seeding of CheckDatabase, the rows 0 of PRODUCT and BRIGADA, the foreign keys and
// the maintenance schema with the default prefix. Throws DbError; the database is left detached.
void CreatePlantDatabase(const fb::ConnectParams &p);

inline constexpr const char *DefaultMaintenancePrefix = "msc";

// The maintenance tables <prefix>_schedule, ... and their generators <prefix>_sq_<t>_id.
// Throws Error for a prefix that is not a plain identifier.
void CreateMaintenanceSchema(fb::Database &db, const QString &prefix = DefaultMaintenancePrefix);
std::vector<KeyGenerator>
MaintenanceKeyGenerators(const QString &prefix = DefaultMaintenancePrefix);

// Moves each generator to at least the largest key of its table, so that rows inserted with
// explicit keys are never handed out again.
void AdvanceGenerators(fb::Database &db, const std::vector<KeyGenerator> &generators);
