/*
 * Finds the tables and columns a plant database lacks and turns them into one error text.
 * MissingPlantObjects reads the catalogue once into sets and checks the required tables and the
 * upgrade targets against them; RequirePlantObjects sorts the result into tables and columns and
 * throws if there is any.
 */
#include "db/schema/PlantObjects.h"

#include "db/Fb.h"
#include "db/ReadQuery.h"
#include "db/schema/WesDBCheck.h"

#include <QSet>

namespace {

const QStringList kRequiredTables = {
    "REPO",    "EXTRADATABASES", "MODULES",  "MODTYPES",  "SMENALIST", "SMENAS",
    "STAT",    "STATHR",         "STATLOG",  "ARCVAL",    "REPORTS",   "TRENDS",
    "USERS",   "PREVILEGS",      "USERPREV", "USERMDL",   "USERREP",   "USERTRD",
    "PRODUCT", "BRIGADA",        "MGROUP",   "MGROUPMOD", "MPAIR",     "PRODUCTTAGS",
};

} // namespace

QStringList MissingPlantObjects(fb::Statement &query) {
    // One look at the catalogue, not one per name: this runs at every connection.
    QSet<QString> tables, columns;
    // System tables and views are left out, so a view that bears a required name does not count as
    // the table. Names are upper-cased and trimmed to match the list above.
    ReadQuery(
        query,
        QStringLiteral("SELECT UPPER(TRIM(f.RDB$RELATION_NAME)), UPPER(TRIM(f.RDB$FIELD_NAME)) "
                       "FROM RDB$RELATION_FIELDS f JOIN RDB$RELATIONS r "
                       "ON r.RDB$RELATION_NAME = f.RDB$RELATION_NAME "
                       "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL"),
        [&](fb::Statement &q) {
            const QString table = q.value(0).toString();
            tables.insert(table);
            columns.insert(table + u'.' + q.value(1).toString());
        });
    QStringList missing;
    for (const QString &table : kRequiredTables)
        if (!tables.contains(table))
            missing << table;
    for (const SchemaObject &target : UpgradeTargets()) {
        const QString column = target.table + u'.' + target.column;
        // A column is reported only when its table is required and present; for a missing table,
        // the table's name alone is enough.
        if (!target.column.isEmpty() && kRequiredTables.contains(target.table) &&
            tables.contains(target.table) && !columns.contains(column))
            missing << column;
    }
    return missing;
}

void RequirePlantObjects(fb::Statement &query) {
    const QStringList missing = MissingPlantObjects(query);
    if (missing.isEmpty())
        return;
    QStringList tables, columns;
    // The dot tells the kinds apart: STAT.IDPROD goes to columns, REPORTS to tables.
    for (const QString &name : missing)
        (name.contains(u'.') ? columns : tables) << name;
    QStringList parts;
    if (!tables.isEmpty())
        parts << QStringLiteral("нет таблиц: ") + tables.join(QStringLiteral(", "));
    if (!columns.isEmpty())
        parts << QStringLiteral("нет полей: ") + columns.join(QStringLiteral(", "));
    throw IncompleteDatabaseError(QStringLiteral("В базе данных ") +
                                  parts.join(QStringLiteral("; ")) + u'!');
}
