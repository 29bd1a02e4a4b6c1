/*
 * Builds one temporary Firebird database for the whole suite and checks which plant modules
 * ModulesFromDatabase reads from it. The first tests compare the modules as lines of text and try
 * prefixes and a database file that do not fit. The last test takes the modules all the way: they
 * go into a Plant, which fills a TagStore, which a HubServer offers over loopback TCP to a real
 * client. No test changes a row after the set-up, so the tests can run in any order.
 */
#include "plantsim/PlantDatabase.h"
#include "dataclient/DataClient.h"
#include "dataclient/hubTcpClient.h"
#include "db/Fb.h"
#include "db/schema/DemoPlant.h"
#include "db/schema/PlantSchema.h"
#include "plantsim/HubServer.h"
#include "plantsim/Plant.h"
#include "tests/dataclient/NetTestUtil.h"
#include "tests/db/schema/TempDatabase.h"

#include <gtest/gtest.h>

namespace {

// The demo plant database, made once for the suite: creating it is the slow part. A module of a
// type the views do not know is added to it.
class PlantDatabase : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        db_ = new TempDatabase;
        // The steps depend on each other: the attach needs the database created here, and the rows
        // need the attached connection.
        CreatePlantDatabase(db_->params);
        fb::Database db;
        db.attach(db_->params);
        FillDemoPlant(db, QDateTime(QDate(2025, 3, 3), QTime(0, 0)), 1);
        // The row has ENABLED set to 1, so when TNS01 is absent from the results, its type is the
        // reason and not a switched-off module.
        db.executeImmediate("INSERT INTO MODULES (IDM, IDMT, NAME, DESCR, IDSL, ENABLED) "
                            "VALUES (100, 8, 'TNS01', 'Tensor', 1, 1)");
    }
    static void TearDownTestSuite() { delete db_; }

    // Gives one "kind name" line per module in the order received, so a single list comparison
    // covers selection, kind and order. Kind Counter with name EM01.0 becomes "Counter EM01.0".
    static QStringList described(const std::vector<Plant::Module> &modules) {
        QStringList lines;
        for (const Plant::Module &m : modules)
            lines << m.kind + " " + m.name;
        return lines;
    }

    // Static because gtest makes a new fixture object for each test, while the database has to
    // outlive them all. SetUpTestSuite creates it and TearDownTestSuite deletes it.
    static TempDatabase *db_;
};
TempDatabase *PlantDatabase::db_ = nullptr;

TEST_F(PlantDatabase, TakesControllersEnabledCountersAndCardReaders) {
    // Controllers of all four kinds whether enabled or not, counters only when enabled, the
    // live card readers, nothing for the Tensor module.
    EXPECT_EQ(described(ModulesFromDatabase(db_->params)), QStringList({"Standard VES01",
                                                                        "Standard VES02",
                                                                        "Standard VES03",
                                                                        "Standard VES04",
                                                                        "Vantor VNT01",
                                                                        "Vantor VNT02",
                                                                        "Vantor VNT03",
                                                                        "Vantor.DozKkorm DKK01.1",
                                                                        "Vantor.DozKkorm DKK02.1",
                                                                        "DozKRT KRT01.1",
                                                                        "DozKRT KRT02",
                                                                        "Counter EM01.0",
                                                                        "Counter EM01.1",
                                                                        "Counter EM02.0",
                                                                        "Counter GAS01.3",
                                                                        "Standard VES05",
                                                                        "Reader KST01",
                                                                        "Reader KST02",
                                                                        "Reader KST03",
                                                                        "Reader KST04"}));
}

TEST_F(PlantDatabase, MaintenancePrefixSelectsTheReaderTables) {
    // Another prefix names tables that do not exist: the modules stay, the readers go.
    const QStringList modules = described(ModulesFromDatabase(db_->params, "other"));
    // The full list in the test above has 20 lines, four of them readers, which leaves 16.
    EXPECT_EQ(modules.size(), 16);
    EXPECT_FALSE(modules.join(',').contains("Reader"));
    // The prefix becomes part of the statement text, so anything but an identifier is refused.
    EXPECT_THROW(ModulesFromDatabase(db_->params, "msc_reader; --"), Error);
    // An empty prefix is refused as well; it does not fall back to the default one.
    EXPECT_THROW(ModulesFromDatabase(db_->params, ""), Error);
}

TEST_F(PlantDatabase, MissingDatabaseFails) {
    // Only the file name differs from the working parameters, so the failure can come from nothing
    // but the missing file.
    fb::ConnectParams missing = db_->params;
    missing.database = db_->dir.filePath("none.fdb");
    EXPECT_THROW(ModulesFromDatabase(missing), fb::DbError);
}

TEST_F(PlantDatabase, ServesTheTagsTheViewsLookUp) {
    TagStore store;
    ServerFaults faults;
    Plant plant(store);
    for (const Plant::Module &m : ModulesFromDatabase(db_->params))
        plant.AddModule(m);
    plant.Advance(1, QDateTime(QDate(2025, 3, 3), QTime(10, 0)));
    // Port 0 lets the system pick a free port, which is why the client below asks the hub for the
    // real number.
    HubServer hub(store, faults, "127.0.0.1", 0);
    hub.Start();

    TDataClientHubsvrtcp client;
    client.InnerClient().Holder().Host = "127.0.0.1";
    client.InnerClient().Holder().Port = hub.Port();
    client.InnerClient().Holder().Period = 20;
    // Keeps the client's cache in the suite's own folder, away from other runs.
    client.InnerClient().Module().CacheFolder = db_->dir.path();
    client.Start();
    ASSERT_TRUE(client.WaitStarted(10000));
    ASSERT_FALSE(client.NoLink());
    // Tag names drop the number after the dot in a module name and use it as the counter number:
    // module EM01.1 gives EM01.Counter01H, and GAS01.3 gives GAS01.Counter03L.
    for (const char *name : {"VES01.OutputLimit", "VNT03.SetCmd", "DKK02.State", "KRT01.Cmd",
                             "KRT02.NetBunk2L", "EM01.Counter01H", "GAS01.Counter03L",
                             "GAS01.SYSTEM.UpdateDate", "KST04.SvrLive", "KST01.SYSTEM.NetAddr"})
        EXPECT_GE(client.TagIndex(name), 0) << name;
    // A name that is not served gives -1: EM03 is not among the modules, and TNS01 was left out
    // for its type.
    EXPECT_EQ(client.TagIndex("EM03.Counter00H"), -1);
    EXPECT_EQ(client.TagIndex("TNS01.State"), -1);
    const int date = client.TagIndex("EM02.SYSTEM.UpdateDate");
    // The index can be known before the value has arrived, so the value is waited for. The day
    // 2025-03-03 as a number is 2025 * 10000 + 3 * 100 + 3 = 20250303.
    EXPECT_TRUE(WaitFor([&] { return client.GetInt(date) == 20250303; }));
    client.Stop();
}

} // namespace
