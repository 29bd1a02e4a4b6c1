/*
 * Checks the upgrade that brings an old plant database to the current version. Each test starts
 * from the base schema, runs CheckDatabase through check() and then looks at the tables, columns
 * and seed rows, or at the list of statements the check reported. The recorded version in REPO
 * decides the path: a current one ends the check after two statements, an older one runs the
 * upgrade steps and restores the seeds. The last tests cover the helpers that the steps rely on.
 */
#include "db/schema/WesDBCheck.h"
#include "db/TransactionParams.h"
#include "db/schema/PlantSchema.h"
#include "db/schema/WesDBSeeds.h"
#include "tests/db/schema/TempDatabase.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// A plant database from before this program's upgrade: the base schema only, with one module
// already recorded by a data server.
class OldPlantDatabase : public ::testing::Test {
  protected:
    void SetUp() override {
        db.create(temp.params);
        CreateBaseSchema(db);
        db.executeImmediate("INSERT INTO MODULES (IDM, IDMT, NAME) VALUES (7, 29, 'VES07')");
    }

    // Runs the check on a write statement as the connection does; returns what it ran.
    QStringList check() {
        // The transaction is handed over without being started. CheckDatabase starts and ends what
        // it needs, and the test below makes sure that nothing is left open.
        fb::Transaction trnWrite(db, trnparams::writeConcurrency());
        fb::Statement WrQuery(trnWrite);
        QStringList ran;
        CheckDatabase(WrQuery, [&](const QString &s) { ran << s; });
        EXPECT_FALSE(trnWrite.isActive());
        return ran;
    }

    // Only updates the row, so check() must have run before to record a version.
    void setVersion(const QString &version) {
        db.executeImmediate("UPDATE REPO SET VAL = '" + version + "' WHERE NAME = '" +
                            WesVersionKey + "'");
    }

    // Edits an administrator may have made since the last upgrade.
    void editSeededRows(const QString &supervisorName) {
        db.executeImmediate("UPDATE USERS SET NAME = '" + supervisorName + "' WHERE IDUSER = 1");
        // Right 5 is not among the built-in ones. The insert works on every round of a loop only
        // because the upgrade in between removes the row again.
        db.executeImmediate("INSERT INTO PREVILEGS (IDPREV, NAME, INFO) VALUES (5, 'Old', 'Old')");
        db.executeImmediate("UPDATE PREVILEGS SET NAME = 'Продукты' WHERE IDPREV = 12");
        db.executeImmediate("UPDATE MODTYPES SET FNMODPROP = 'custom.dll' WHERE IDMT = 29");
    }

    QString text(const QString &sql) { return Scalar(db, sql).toString(); }

    TempDatabase temp;
    fb::Database db;
};

TEST_F(OldPlantDatabase, GainsTablesColumnsAndSeeds) {
    check();

    EXPECT_EQ(text("SELECT VAL FROM REPO WHERE NAME = 'WES_DATABASE_VERSION'"), "20250909");
    for (const char *table : {"REPO", "EXTRADATABASES", "REPORTVARS"})
        EXPECT_TRUE(TableExists(db, table)) << table;
    // Pairs of table and column that must be there after the check, in tables old and new.
    const std::pair<const char *, const char *> columns[] = {
        {"EXTRADATABASES", "DBUSER"},
        {"EXTRADATABASES", "DBPASS"},
        {"REPORTVARS", "VARVALUE"},
        {"MODULES", "IDPROD"},
        {"MODULES", "IDBRIG"},
        {"MODULES", "IDBATCH"},
        {"MAIN", "IDPROD"},
        {"MAINHR", "IDBRIG"},
        {"STAT", "IDBATCH"},
        {"STATHR", "IDPROD"},
        {"STATHR", "IDBATCH"},
        {"MODULES", "WMUL"},
        {"MODULES", "PROTOCOLVERSION"},
        {"MODULES", "ARCSTATUS_OFF"},
        {"MODULES", "OUTCALCMODE"},
        {"MODULES", "WESINCMAX"},
        {"MODULES", "WNUMINCMAX"},
        {"ARCSTATUS", "STATUS4"},
        {"ARCSTATUS", "STATUS5"},
        {"ARCIDX", "ARCSTATUSREC"},
        {"REPORTS", "EXTRADB"},
        {"TRENDS", "EXTRADB"},
        {"MODULES", "WNORM"},
        {"MODULES", "DIME"},
    };
    for (const auto &[table, column] : columns)
        EXPECT_TRUE(ColumnExists(db, table, column)) << table << "." << column;
    // The module recorded before the upgrade reads the new NOT NULL columns as 0.
    EXPECT_EQ(Scalar(db, "SELECT IDPROD + IDBRIG + IDBATCH FROM MODULES WHERE IDM = 7").toInt(), 0);

    // Keys come from the trigger's generator, the primary key refuses a duplicate, and the
    // user and password default to empty.
    db.executeImmediate("INSERT INTO EXTRADATABASES (ALIASNAME) VALUES ('arch')");
    // The generator hands out 1 and 2 in the order of the inserts, which the query below relies
    // on.
    db.executeImmediate("INSERT INTO EXTRADATABASES (ALIASNAME) VALUES ('old')");
    EXPECT_EQ(Rows(db, "SELECT ID, DBUSER, DBPASS FROM EXTRADATABASES ORDER BY ID"),
              (QList<QVariantList>{{1, "", ""}, {2, "", ""}}));
    // The trigger keeps a key that is given explicitly. If it drew a new one instead, this row
    // would get 3 and the insert would pass.
    EXPECT_THROW(db.executeImmediate("INSERT INTO EXTRADATABASES (ID) VALUES (2)"), fb::DbError);

    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM MODTYPES").toInt(), 29);
    // With 29 rows, a lowest key of 1 and a highest of 29 leave no room for a gap.
    EXPECT_EQ(Scalar(db, "SELECT MIN(IDMT) || '-' || MAX(IDMT) FROM MODTYPES").toString(), "1-29");
    EXPECT_EQ(text("SELECT NAME FROM MODTYPES WHERE IDMT = 29"), "Standard");
    EXPECT_EQ(text("SELECT NAME FROM MODTYPES WHERE IDMT = 22"), "Impuls.Counter");
    EXPECT_EQ(
        Scalar(db, "SELECT COUNT(*) FROM MODTYPES WHERE IDMT >= 27 AND FNMODPROP = ''").toInt(), 3);
    // Types 1 to 26 share six different values of FNMODPROP. The next count shows that none of the
    // 26 is empty, while types 27 to 29 have an empty one.
    EXPECT_EQ(Scalar(db, "SELECT COUNT(DISTINCT FNMODPROP) FROM MODTYPES WHERE IDMT <= 26 "
                         "AND FNMODPROP <> ''")
                  .toInt(),
              6);
    EXPECT_EQ(
        Scalar(db, "SELECT COUNT(*) FROM MODTYPES WHERE IDMT <= 26 AND FNMODPROP <> ''").toInt(),
        26);
    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM MODTYPES WHERE NAME IN "
                         "('Vantor', 'Vantor.DozKkorm', 'DozKRT')")
                  .toInt(),
              3);

    EXPECT_EQ(Rows(db, "SELECT NAME, INFO, PSW FROM USERS"),
              (QList<QVariantList>{{"Supervisor", "Supervisor", ""}}));
    // The expected rows are built from the seed list itself. As the query sorts by key, the list
    // has to be in ascending order of id.
    QList<QVariantList> rights;
    for (const RightSeed &r : BuiltInRights())
        rights << QVariantList{r.id, r.name, r.info};
    EXPECT_EQ(Rows(db, "SELECT IDPREV, NAME, INFO FROM PREVILEGS ORDER BY IDPREV"), rights);
    // The fixed number makes a right added to or dropped from the list show up here.
    EXPECT_EQ(rights.size(), 11);
}

TEST_F(OldPlantDatabase, CurrentDatabaseCostsTwoStatements) {
    check();
    // The second run finds REPO, reads the version, sees that it is current and stops, so opening
    // an up-to-date database stays cheap.
    EXPECT_EQ(check(), (QStringList{"table exists: REPO", "version: WES_DATABASE_VERSION"}));
}

TEST_F(OldPlantDatabase, UpgradeRestoresSeedsButKeepsAdministratorsEdits) {
    // A supervisor name that differs from the seed only in case is kept, while any other name is
    // set back: "supervisor" stays, "Админ" becomes "Supervisor".
    const struct {
        const char *supervisorName;
        const char *expectedName;
    } cases[] = {{"supervisor", "supervisor"}, {"Админ", "Supervisor"}};
    for (const auto &c : cases) {
        check();
        editSeededRows(QString::fromUtf8(c.supervisorName));
        // 20240101 is lower than the current 20250909, so the next check takes the database for an
        // old one and runs the steps again.
        setVersion("20240101");
        const QStringList ran = check();

        // Two statements are what a current database costs, so more than two means that the
        // upgrade really ran.
        EXPECT_GT(ran.size(), 2);
        EXPECT_EQ(text("SELECT NAME FROM USERS WHERE IDUSER = 1"),
                  QString::fromUtf8(c.expectedName));
        EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM PREVILEGS WHERE IDPREV = 5").toInt(), 0);
        // A renamed built-in right keeps its new name, unlike the module type below, whose
        // FNMODPROP goes back to the seeded value.
        EXPECT_EQ(text("SELECT NAME FROM PREVILEGS WHERE IDPREV = 12"), "Продукты");
        EXPECT_EQ(text("SELECT FNMODPROP FROM MODTYPES WHERE IDMT = 29"), "");
        // The edit made 12 rights out of 11, and the upgrade took the foreign one away without
        // doubling a built-in one.
        EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM PREVILEGS").toInt(), 11);
        EXPECT_EQ(text("SELECT VAL FROM REPO"), "20250909");
    }
}

TEST_F(OldPlantDatabase, CurrentVersionSeedsNothing) {
    check();
    // The same edits as in the upgrade test, but the recorded version stays current, so all of
    // them must survive.
    editSeededRows("Админ");
    db.executeImmediate("UPDATE MODTYPES SET NAME = 'Весы' WHERE IDMT = 1");
    check();

    EXPECT_EQ(text("SELECT NAME FROM USERS WHERE IDUSER = 1"), "Админ");
    EXPECT_EQ(text("SELECT NAME FROM PREVILEGS WHERE IDPREV = 5"), "Old");
    EXPECT_EQ(text("SELECT FNMODPROP FROM MODTYPES WHERE IDMT = 29"), "custom.dll");
    EXPECT_EQ(text("SELECT NAME FROM MODTYPES WHERE IDMT = 1"), "Весы");
}

TEST_F(OldPlantDatabase, FailedStepIsSkippedAndTheRestRuns) {
    // A database whose ARCSTATUS is gone: its two steps fail, the following ones still run.
    db.executeImmediate("DROP TABLE ARCSTATUS");
    check();

    // The check does not bring the dropped base table back. It only passes over the steps that add
    // STATUS4 and STATUS5 to it.
    EXPECT_FALSE(TableExists(db, "ARCSTATUS"));
    EXPECT_TRUE(ColumnExists(db, "ARCIDX", "ARCSTATUSREC"));
    EXPECT_TRUE(ColumnExists(db, "MODULES", "DIME"));
    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM PREVILEGS").toInt(), 11);
}

TEST_F(OldPlantDatabase, ExistenceTestsIgnoreCase) {
    EXPECT_TRUE(TableExists(db, "modules"));
    EXPECT_TRUE(ColumnExists(db, "Modules", "descr"));
    // MODULE is only the beginning of an existing name, so the whole name must match.
    EXPECT_FALSE(TableExists(db, "MODULE"));
    EXPECT_FALSE(ColumnExists(db, "MODULES", "NOSUCH"));
    // A table that does not exist gives false, not an error.
    EXPECT_FALSE(ColumnExists(db, "NOSUCH", "IDM"));
}

TEST_F(OldPlantDatabase, ExecDDLCommitsOrRollsBack) {
    fb::Transaction trnWrite(db, trnparams::writeConcurrency());
    fb::Statement WrQuery(trnWrite);
    EXPECT_TRUE(ExecDDL(WrQuery, "CREATE TABLE T1 (A INTEGER)"));
    // ExecDDL ends the transaction itself, so the new table is already visible to the separate
    // query that follows.
    EXPECT_FALSE(trnWrite.isActive());
    EXPECT_TRUE(TableExists(db, "T1"));

    // Failures come back as false and not as an exception, both for a table that already exists
    // and for one that is unknown.
    EXPECT_FALSE(ExecDDL(WrQuery, "CREATE TABLE T1 (A INTEGER)"));
    EXPECT_FALSE(ExecDDL(WrQuery, "INSERT INTO NOSUCH VALUES (1)"));
    EXPECT_FALSE(trnWrite.isActive());
    // The transaction stays usable after a failure.
    EXPECT_TRUE(ExecDDL(WrQuery, "INSERT INTO T1 VALUES (1)"));
    // The count is read in another transaction, so the row shows that the last insert was
    // committed.
    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM T1").toInt(), 1);
}

} // namespace
