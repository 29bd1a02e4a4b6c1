/*
 * Checks a newly created plant database: its tables and seeds, its key generators, its foreign
 * keys and the maintenance tables under another prefix. The fixture creates one database for the
 * suite, and each test attaches its own connection to it. Rows inserted by one test stay for the
 * next, so the tests depend on their order: exact seed contents come first, and rows with
 * hand-picked keys are added only after the generators were compared. The last test stands apart,
 * with a folder of its own.
 */
#include "db/schema/PlantSchema.h"
#include "db/schema/WesDBCheck.h"
#include "tests/db/schema/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// One new plant database for the whole suite: creating it is the slow part.
class NewPlantDatabase : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        temp = new TempDatabase;
        CreatePlantDatabase(temp->params);
    }
    static void TearDownTestSuite() {
        // Runs after the last test, whose fixture and connection are gone by then. Deleting the
        // object also removes the folder with the database.
        delete temp;
        temp = nullptr;
    }
    void SetUp() override { db.attach(temp->params); }

    // A pointer, so that the folder is made when the suite starts and not during static
    // initialization of the program.
    static TempDatabase *temp;
    fb::Database db;
};

TempDatabase *NewPlantDatabase::temp = nullptr;

TEST_F(NewPlantDatabase, HoldsEveryTableCurrentAndSeeded) {
    for (const char *table : {"MODULES",
                              "MODTYPES",
                              "SMENALIST",
                              "SMENAS",
                              "MAIN",
                              "MAINHR",
                              "STAT",
                              "STATHR",
                              "STATLOG",
                              "STATIDLE",
                              "ARCVAL",
                              "ARCOUT",
                              "ARCSTATUS",
                              "ARCIDX",
                              "REPORTS",
                              "TRENDS",
                              "USERS",
                              "PREVILEGS",
                              "USERPREV",
                              "USERMDL",
                              "USERREP",
                              "USERTRD",
                              "PRODUCT",
                              "BRIGADA",
                              "MGROUP",
                              "MGROUPMOD",
                              "MPAIR",
                              "PRODUCTTAGS",
                              "REPORTVARS",
                              "EXTRADATABASES",
                              "REPO",
                              "MSC_SCHEDULE",
                              "MSC_SCHEDULEREADER",
                              "MSC_SCHEDULEPERSON",
                              "MSC_READER",
                              "MSC_READERGROUP",
                              "MSC_PERSON",
                              "MSC_PERSONGROUP",
                              "MSC_CARD",
                              "MSC_TASK",
                              "MSC_TASKPERSON",
                              "MSC_INPUT"})
        EXPECT_TRUE(TableExists(db, table)) << table;
    EXPECT_EQ(Scalar(db, "SELECT VAL FROM REPO WHERE NAME = 'WES_DATABASE_VERSION'").toString(),
              "20250909");
    // The system table pads the name with blanks to a fixed width, hence the TRIM.
    EXPECT_EQ(Scalar(db, "SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE").toString(),
              "WIN1251");
    // Row 0 has to exist because a module that names no product or brigade refers to key 0.
    EXPECT_EQ(Rows(db, "SELECT IDPROD, NAME FROM PRODUCT"), (QList<QVariantList>{{0, "Нет"}}));
    EXPECT_EQ(Rows(db, "SELECT IDBRIG, NAME FROM BRIGADA"), (QList<QVariantList>{{0, "Нет"}}));
    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM MODTYPES").toInt(), 29);

    // Texts keep their Cyrillic letters through the WIN1251 columns.
    const QString name = QString::fromUtf8("Ёлкин Щ.Ъ. — «смена»");
    db.executeImmediate("INSERT INTO REPORTVARS (VARNAME, VARVALUE) VALUES ('v', '" + name + "')");
    EXPECT_EQ(Scalar(db, "SELECT VARVALUE FROM REPORTVARS WHERE VARNAME = 'v'").toString(), name);
}

TEST_F(NewPlantDatabase, GeneratorsHandOutKeysPastTheSeededRows) {
    // Gathers the generators of the plant and maintenance tables in one list, with the one for
    // EXTRADATABASES added by hand.
    std::vector<KeyGenerator> generators = PlantKeyGenerators();
    generators.push_back({"GEN_EXTRADATABASES_ID", "EXTRADATABASES", "ID"});
    for (const KeyGenerator &g : MaintenanceKeyGenerators())
        generators.push_back(g);
    for (const KeyGenerator &g : generators) {
        // GEN_ID with step 1 advances the generator and returns the new value, which is the key
        // the next insert would get. Generators stand outside transactions, so the value is used
        // up.
        const qint64 next =
            Scalar(db, "SELECT GEN_ID(" + g.generator + ", 1) FROM RDB$DATABASE").toLongLong();
        // MAX over an empty table is null, and COALESCE turns it into 0, so the first key handed
        // out must be at least 1.
        const qint64 top =
            Scalar(db, "SELECT COALESCE(MAX(" + g.key + "), 0) FROM " + g.table).toLongLong();
        EXPECT_GT(next, top) << g.generator.toStdString();
        EXPECT_GT(next, 0) << g.generator.toStdString();
    }
    // The module types take keys 1 to 29, so the next one must be 30 or higher.
    EXPECT_GT(Scalar(db, "SELECT GEN_ID(GEN_MODTYPES_ID, 1) FROM RDB$DATABASE").toInt(), 29);

    // A pair is inserted without its key.
    db.executeImmediate("INSERT INTO MPAIR (NAME) VALUES ('P')");
    EXPECT_GT(Scalar(db, "SELECT IDPAIR FROM MPAIR WHERE NAME = 'P'").toInt(), 0);
}

TEST_F(NewPlantDatabase, ReferencedDictionaryRowsCannotBeDeleted) {
    // Parents go in before the rows that refer to them: the shift list before its shift, list and
    // product before the module, user and module before the grant. The module names no brigade and
    // so gets the default 0.
    db.executeImmediate("INSERT INTO SMENALIST (IDSL, NAME) VALUES (10, 'S')");
    db.executeImmediate("INSERT INTO SMENAS (IDSMENA, IDSL, SMENANUM, TIMEBEG, TIMEEND) "
                        "VALUES (10, 10, 1, 0, 2359)");
    db.executeImmediate("INSERT INTO PRODUCT (IDPROD, NAME) VALUES (10, 'P10')");
    db.executeImmediate("INSERT INTO PRODUCT (IDPROD, NAME) VALUES (11, 'P11')");
    db.executeImmediate("INSERT INTO MODULES (IDM, IDMT, NAME, IDSL, IDPROD) "
                        "VALUES (10, 29, 'M10', 10, 10)");
    db.executeImmediate("INSERT INTO USERS (IDUSER, NAME) VALUES (10, 'U')");
    db.executeImmediate("INSERT INTO USERMDL (IDUSER, IDM, INPENABLE) VALUES (10, 10, 1)");
    db.executeImmediate("INSERT INTO USERPREV (IDUSER, IDPREV) VALUES (10, 17)");

    // The five deletes each hit a row that another row still uses: module 10 holds product 10,
    // brigade 0, list 10 and type 29, and is itself held by the grant in USERMDL. The insert fails
    // the other way round, as there is no product 99.
    const char *refused[] = {
        "DELETE FROM PRODUCT WHERE IDPROD = 10",
        "DELETE FROM BRIGADA WHERE IDBRIG = 0", // the module's default brigade
        "DELETE FROM MODULES WHERE IDM = 10",
        "DELETE FROM SMENALIST WHERE IDSL = 10",
        "DELETE FROM MODTYPES WHERE IDMT = 29",
        "INSERT INTO MODULES (IDM, IDMT, NAME, IDPROD) VALUES (11, 29, 'M11', 99)",
    };
    for (const char *sql : refused)
        EXPECT_THROW(db.executeImmediate(sql), fb::DbError) << sql;
    // The refused delete left the row in place, and the connection still works after six errors.
    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM PRODUCT WHERE IDPROD = 10").toInt(), 1);

    // An unreferenced product goes; a user takes his grants along.
    db.executeImmediate("DELETE FROM PRODUCT WHERE IDPROD = 11");
    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM PRODUCT WHERE IDPROD = 11").toInt(), 0);
    // The same USERMDL row that kept module 10 from being deleted does not hold back its user: it
    // is deleted with him.
    db.executeImmediate("DELETE FROM USERS WHERE IDUSER = 10");
    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM USERMDL WHERE IDUSER = 10").toInt(), 0);
    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM USERPREV WHERE IDUSER = 10").toInt(), 0);
}

TEST_F(NewPlantDatabase, MaintenanceSchemaWithOtherPrefix) {
    // Adds a second set of maintenance tables beside the MSC_ ones in the same database.
    CreateMaintenanceSchema(db, "plant2");
    EXPECT_TRUE(TableExists(db, "plant2_person"));
    // Names are written in mixed case on purpose: unquoted identifiers are stored in upper case,
    // and the lookups have to match them either way.
    EXPECT_TRUE(ColumnExists(db, "PLANT2_SCHEDULE", "timetbl"));
    // A new generator stands at 0, so the first step of 1 returns 1.
    EXPECT_EQ(Scalar(db, "SELECT GEN_ID(plant2_sq_task_id, 1) FROM RDB$DATABASE").toInt(), 1);
    // Timetables hold 1000 characters.
    db.executeImmediate("INSERT INTO plant2_schedule (id, timetbl) VALUES (1, '" +
                        QString(1000, 'e') + "')");

    // The prefix becomes part of the SQL text, where a parameter cannot stand for a table name, so
    // it has to be checked first. Refused are an empty one, a leading digit, a blank, a second
    // statement and a name of 17 characters.
    for (const char *prefix : {"", "1abc", "a b", "msc; DROP TABLE USERS", "a234567890123456x"})
        EXPECT_THROW(CreateMaintenanceSchema(db, prefix), Error) << prefix;
    EXPECT_TRUE(TableExists(db, "USERS"));
}

TEST(CreatePlantDatabase, RefusesAnExistingFile) {
    // Uses a folder of its own, since the suite's database must not be replaced by a plain file.
    TempDatabase temp;
    QFile file(temp.params.database);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    EXPECT_THROW(CreatePlantDatabase(temp.params), fb::DbError);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old content must survive, so a refusal that had already emptied or overwritten the file
    // would fail here.
    EXPECT_EQ(file.readAll(), "not a database");
}

} // namespace
