/*
 * Upgrades and seeds the plant database when the version kept in REPO differs from the program's.
 * CheckDatabase works through a Checker, which reports each SQL text to the observer and runs it
 * on the caller's one fb::Statement. A list of guarded steps adds missing tables and columns, then
 * the seeding functions put in module types, the supervisor and the rights. Each DDL statement and
 * each seeded row has its own transaction, so an Error costs that unit alone and the work goes on.
 * Order matters: REPO must exist before the version is read or written, and a table before its
 * columns.
 */
#include "db/schema/WesDBCheck.h"

#include "db/Fb.h"
#include "db/TransactionScope.h"
#include "db/schema/WesDBSeeds.h"

#include <QVariantList>

namespace {

// One guarded upgrade step: it runs when the table (or, with a column, that column) is missing.
struct UpgradeStep {
    // An empty column makes the guard ask for the table, otherwise for that column. The statements
    // run in list order, each committed before the next.
    QString table;
    QString column;
    QStringList statements;
};

QString addColumn(const QString &table, const QString &definition) {
    // The double blank is how these statements have always been written.
    return QStringLiteral("ALTER TABLE  %1 ADD %2").arg(table, definition);
}

// Builds the steps in running order: 4 written out, 15 from the loop and 13 from the tail, 32 in
// all. EXTRADATABASES comes before its DBUSER and DBPASS columns, which can only be added once the
// table is there.
std::vector<UpgradeStep> upgradeSteps() {
    std::vector<UpgradeStep> steps = {
        {"EXTRADATABASES",
         {},
         {"CREATE GENERATOR GEN_EXTRADATABASES_ID",
          "CREATE TABLE EXTRADATABASES (ID INTEGER NOT NULL, ALIASNAME VARCHAR(128), "
          "DESCR VARCHAR(1024), DBNAME VARCHAR(1024))",
          "ALTER TABLE EXTRADATABASES ADD CONSTRAINT PK_EXTRADATABASES PRIMARY KEY (ID)",
          "CREATE TRIGGER EXTRADATABASES_BI FOR EXTRADATABASES ACTIVE BEFORE INSERT POSITION 0 "
          "AS BEGIN IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_EXTRADATABASES_ID,1); END"}},
        {"EXTRADATABASES",
         "DBUSER",
         {"ALTER TABLE EXTRADATABASES ADD DBUSER VARCHAR(64) DEFAULT ''"}},
        {"EXTRADATABASES",
         "DBPASS",
         {"ALTER TABLE EXTRADATABASES ADD DBPASS VARCHAR(64) DEFAULT ''"}},
        {"REPORTVARS",
         {},
         {"CREATE TABLE REPORTVARS (VARNAME VARCHAR(64), VARVALUE VARCHAR(1024))"}},
    };
    // Five tables times three columns give 15 separate steps, so a table that lacks only IDBATCH
    // gets just that column.
    for (const char *table : {"MODULES", "MAIN", "MAINHR", "STAT", "STATHR"})
        for (const char *column : {"IDPROD", "IDBRIG", "IDBATCH"})
            steps.push_back({table,
                             column,
                             {QStringLiteral("ALTER TABLE %1 ADD %2 INTEGER DEFAULT 0 NOT NULL")
                                  .arg(QLatin1String(table), QLatin1String(column))}});
    const std::vector<UpgradeStep> tail = {
        {"MODULES", "WMUL", {addColumn("MODULES", "WMUL NUMERIC(12,6)")}},
        {"MODULES", "PROTOCOLVERSION", {addColumn("MODULES", "PROTOCOLVERSION INTEGER")}},
        {"MODULES", "ARCSTATUS_OFF", {addColumn("MODULES", "ARCSTATUS_OFF INTEGER")}},
        {"MODULES", "OUTCALCMODE", {addColumn("MODULES", "OUTCALCMODE INTEGER")}},
        {"MODULES", "WESINCMAX", {addColumn("MODULES", "WESINCMAX INTEGER DEFAULT 0")}},
        {"MODULES", "WNUMINCMAX", {addColumn("MODULES", "WNUMINCMAX INTEGER DEFAULT 0")}},
        {"ARCSTATUS", "STATUS4", {addColumn("ARCSTATUS", "STATUS4 INTEGER")}},
        {"ARCSTATUS", "STATUS5", {addColumn("ARCSTATUS", "STATUS5 INTEGER")}},
        {"ARCIDX", "ARCSTATUSREC", {"ALTER TABLE ARCIDX ADD ARCSTATUSREC INTEGER"}},
        {"REPORTS", "EXTRADB", {"ALTER TABLE REPORTS ADD EXTRADB VARCHAR(256)"}},
        {"TRENDS", "EXTRADB", {"ALTER TABLE TRENDS ADD EXTRADB VARCHAR(256)"}},
        {"MODULES", "WNORM", {addColumn("MODULES", "WNORM NUMERIC(12,6)")}},
        {"MODULES", "DIME", {addColumn("MODULES", "DIME VARCHAR(10)")}},
    };
    steps.insert(steps.end(), tail.begin(), tail.end());
    return steps;
}

// Ignoring case keeps a row that differs only in capitals from being rewritten. A null variant
// converts to an empty string and so equals an empty plug-in name.
bool sameText(const QVariant &stored, const QString &given) {
    return stored.toString().compare(given, Qt::CaseInsensitive) == 0;
}

// The statements of CheckDatabase, each reported to the observer before it runs.
class Checker {
  public:
    // Keeps references only: the statement and the observer must outlive the Checker.
    Checker(fb::Statement &q, const CheckObserver &observer) : q_(q), observer_(observer) {}

    bool tableExists(const QString &table) {
        note("table exists: " + table);
        return TableExists(db(), table);
    }

    bool columnExists(const QString &table, const QString &column) {
        note("column exists: " + table + "." + column);
        return ColumnExists(db(), table, column);
    }

    // Opens and commits its own scope, unlike scalar, run and row, which leave the transaction to
    // inTransaction.
    bool exec(const QString &sql) {
        note(sql);
        return ExecDDL(q_, sql);
    }

    QString readVersion() {
        note("version: " + QLatin1String(WesVersionKey));
        return ReadDatabaseVersion(q_);
    }

    // Runs body in one write transaction; any error rolls it back and is otherwise ignored.
    template <typename Body> void inTransaction(Body body) {
        try {
            // A body that returns early still reaches the commit, since its return leaves only the
            // lambda; an exception skips it.
            fb::TransactionScope scope(q_.transaction());
            body();
            scope.commit();
        } catch (const Error &) {
            // Rolled back by the scope; the step is retried at the next connection.
        }
    }

    QVariant scalar(const QString &sql, const QVariantList &params) {
        note(sql);
        return q_.scalar(sql, params);
    }

    void run(const QString &sql, const QVariantList &params) {
        note(sql);
        q_.prepare(sql);
        // Parameters are bound by position from 0: in the MODTYPES update the name is 0, the file
        // 1 and the id 2.
        for (int i = 0; i < params.size(); ++i)
            q_.setParam(i, params[i]);
        q_.execute();
    }

    // The first row of a select as a list of values; empty when there is no row.
    QVariantList row(const QString &sql, const QVariantList &params) {
        run(sql, params);
        QVariantList values;
        if (q_.fetch())
            for (int i = 0; i < q_.columnCount(); ++i)
                values << q_.value(i);
        // The values are already copied out; closing the cursor frees the shared statement for the
        // update that may follow.
        q_.close();
        return values;
    }

  private:
    fb::Database &db() { return q_.transaction().database(); }
    void note(const QString &text) {
        if (observer_)
            observer_(text);
    }

    fb::Statement &q_;
    const CheckObserver &observer_;
};

// Inserts a missing type or puts back a name or file that differs. With id 22 listed twice, a run
// over an empty table inserts Impuls.Rashod and then updates it to Impuls.Counter; a run over a
// seeded table changes the row to the first and back to the second.
void SeedModuleType(Checker &c, const ModuleTypeSeed &type) {
    c.inTransaction([&] {
        const QVariantList id = {type.id};
        if (c.scalar("SELECT COUNT(*) FROM MODTYPES WHERE IDMT = ?", id).toInt() == 0) {
            c.run("INSERT INTO MODTYPES (IDMT, NAME, FNMODPROP) VALUES (?, ?, ?)",
                  {type.id, type.name, type.pluginFile});
            return;
        }
        const QVariantList stored =
            c.row("SELECT NAME, FNMODPROP FROM MODTYPES WHERE IDMT = ?", id);
        if (stored.size() == 2 && sameText(stored[0], type.name) &&
            sameText(stored[1], type.pluginFile))
            return;
        c.run("UPDATE MODTYPES SET NAME = ?, FNMODPROP = ? WHERE IDMT = ?",
              {type.name, type.pluginFile, type.id});
    });
}

// Finds the row by id, so a renamed administrator gets its name back, while INFO and PSW of an
// existing row stay as they are.
void SeedUser(Checker &c, int id, const QString &name) {
    c.inTransaction([&] {
        if (c.scalar("SELECT COUNT(*) FROM USERS WHERE IDUSER = ?", {id}).toInt() == 0) {
            c.run("INSERT INTO USERS (IDUSER, NAME, INFO, PSW) VALUES (?, ?, ?, '')",
                  {id, name, name});
            return;
        }
        const QVariantList stored = c.row("SELECT NAME FROM USERS WHERE IDUSER = ?", {id});
        if (!stored.isEmpty() && !sameText(stored[0], name))
            c.run("UPDATE USERS SET NAME = ? WHERE IDUSER = ?", {name, id});
    });
}

// Inserts only a missing id; unlike a module type, an existing right keeps the NAME and INFO it
// has in the plant.
void SeedRight(Checker &c, const RightSeed &right) {
    c.inTransaction([&] {
        if (c.scalar("SELECT COUNT(*) FROM PREVILEGS WHERE IDPREV = ?", {right.id}).toInt() == 0)
            c.run("INSERT INTO PREVILEGS (IDPREV, NAME, INFO) VALUES (?, ?, ?)",
                  {right.id, right.name, right.info});
    });
}

} // namespace

std::vector<SchemaObject> UpgradeTargets() {
    std::vector<SchemaObject> targets;
    for (const UpgradeStep &step : upgradeSteps())
        targets.push_back({step.table, step.column});
    return targets;
}

bool TableExists(fb::Database &db, const QString &name) { return db.tableExists(name); }

bool ColumnExists(fb::Database &db, const QString &table, const QString &column) {
    return db.columnExists(table, column);
}

bool ExecDDL(fb::Statement &WrQuery, const QString &sql) {
    try {
        // Firebird makes new objects usable once their transaction commits, so a statement such as
        // the one adding PK_EXTRADATABASES relies on the table before it being committed.
        fb::TransactionScope scope(WrQuery.transaction());
        WrQuery.prepare(sql);
        WrQuery.execute();
        scope.commit();
        return true;
    } catch (const Error &) {
        return false;
    }
}

// A missing row and an unreadable REPO look alike to the caller: the empty result differs from
// WesDatabaseVersion, so CheckDatabase goes on with the upgrade.
QString ReadDatabaseVersion(fb::Statement &WrQuery) {
    try {
        fb::TransactionScope scope(WrQuery.transaction());
        const QVariant value =
            WrQuery.scalar("SELECT VAL FROM REPO WHERE NAME = ?", {QLatin1String(WesVersionKey)});
        scope.commit();
        return value.toString();
    } catch (const Error &) {
        return {};
    }
}

void CheckDatabase(fb::Statement &WrQuery, const CheckObserver &observer) {
    Checker c(WrQuery, observer);
    // NAME has to be the primary key: the UPDATE OR INSERT further down has no MATCHING clause,
    // and Firebird then finds the row to update by that key.
    if (!c.tableExists("REPO"))
        c.exec("CREATE TABLE REPO (   NAME VARCHAR(128) NOT NULL PRIMARY KEY,   "
               "VAL VARCHAR(128) NOT NULL)");
    // Equal versions end the check before any step or seed, so a changed step or seed reaches an
    // up-to-date database only together with a new WesDatabaseVersion.
    if (c.readVersion() == QLatin1String(WesDatabaseVersion))
        return;
    // The version goes in first, so a step that keeps failing is not retried at every connection.
    c.exec(QStringLiteral("UPDATE OR INSERT INTO REPO (NAME, VAL) VALUES ('%1', '%2')")
               .arg(QLatin1String(WesVersionKey), QLatin1String(WesDatabaseVersion)));

    for (const UpgradeStep &step : upgradeSteps()) {
        // Tested just before each step, so it sees what earlier steps made. If MODULES itself is
        // missing, its columns count as missing too; their ALTER statements fail, are rolled back,
        // and the loop goes on.
        const bool missing = step.column.isEmpty() ? !c.tableExists(step.table)
                                                   : !c.columnExists(step.table, step.column);
        if (missing)
            for (const QString &sql : step.statements)
                c.exec(sql);
    }

    for (const ModuleTypeSeed &type : BuiltInModuleTypes())
        SeedModuleType(c, type);
    SeedUser(c, SupervisorUserId, QLatin1String(SupervisorUserName));
    // BuiltInRights starts at id 10, so this removes none of the rows seeded next.
    c.exec("DELETE FROM PREVILEGS WHERE IDPREV<10");
    for (const RightSeed &right : BuiltInRights())
        SeedRight(c, right);
}
