/*
 * Checks how the dtsDI data set converts weights between stored units and the units shown to the
 * user. A stored WES is shown as WES × WMUL ÷ 1000, and posting reverses this and rounds to a
 * whole number. The tests open one module for a day, edit or append rows, post them and then read
 * the table directly to see what was stored.
 */
#include "tests/db/PlantDb.h"

#include <QDateTime>

// Hourly rows of two modules: module 1 weighs in units of 0.5 kg ÷ 1000, module 2 has WMUL 0.
class HourlyStatisticsTest : public PlantDb {
  protected:
    // Only the first row has a product. The stored weights 3 and 10 of module 1 are shown as 1.5
    // and 5.0, because 3 × 500 ÷ 1000 = 1.5.
    void SetUp() override {
        PlantDb::SetUp();
        exec("INSERT INTO PRODUCT VALUES (4, 'Сахар', NULL, 1)");
        exec("INSERT INTO MODULES (IDM, NAME, WMUL) VALUES (1, 'M1', 500)");
        exec("INSERT INTO MODULES (IDM, NAME, WMUL) VALUES (2, 'M2', 0)");
        exec("INSERT INTO STATHR (IDM, PERIOD, PERTYPE, DTBEG, DTEND, WES, WNUM, IDPROD) VALUES "
             "(1, 2025030108, 0, '2025-03-01 08:00:00', '2025-03-01 09:00:00', 3, 1, 4)");
        exec("INSERT INTO STATHR (IDM, PERIOD, PERTYPE, DTBEG, DTEND, WES, WNUM) VALUES "
             "(1, 2025030109, 0, '2025-03-01 09:00:00', '2025-03-01 10:00:00', 10, 2)");
        exec("INSERT INTO STATHR (IDM, PERIOD, PERTYPE, DTBEG, DTEND, WES, WNUM) VALUES "
             "(2, 2025030108, 0, '2025-03-01 08:00:00', '2025-03-01 09:00:00', 1500, 1)");
    }

    // The parameters are set before open(). The period keys end in the hour, so 00 to 23 takes in
    // the whole of 1 March 2025.
    void openModule(int idm) {
        dm.dtsDI.setParam("IDM", idm);
        dm.dtsDI.setParam("PERIOD1", 2025030100LL);
        dm.dtsDI.setParam("PERIOD2", 2025030123LL);
        dm.dtsDI.open();
    }
};

TEST_F(HourlyStatisticsTest, ShowsWeightsInDisplayUnits) {
    openModule(1);
    ASSERT_EQ(dm.dtsDI.rowCount(), 2);
    EXPECT_DOUBLE_EQ(dm.dtsDI.row(0).value("WES").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(dm.dtsDI.row(1).value("WES").toDouble(), 5.0);
    // The name comes from the PRODUCT row that IDPROD 4 points to.
    EXPECT_EQ(dm.dtsDI.row(0).value("PRODNAME"), "Сахар");
    EXPECT_EQ(dm.dtsDI.row(0).value("PERIOD"), 2025030108LL);
}

TEST_F(HourlyStatisticsTest, PostWritesStoredUnitsHalvesToEven) {
    openModule(1);
    QList<DataSetRow> posted;
    // Collects a copy of each row handed to the hook, so the values can be checked after both
    // posts.
    dm.dtsDI.afterPost = [&](const DataSetRow &row) { posted.append(row); };

    // 1.25 kg × 1000 ÷ 500 = 2.5, stored as 2; 1.75 kg gives 3.5, stored as 4.
    dm.dtsDI.setValue("WES", 1.25);
    dm.dtsDI.post();
    // The first edit went to row 0, which is current after open(); this moves on to the 09:00 row.
    dm.dtsDI.setCurrentRow(1);
    dm.dtsDI.setValue("WES", 1.75);
    dm.dtsDI.post();

    // Rounding halves up would store 3 here; the 4 below comes out the same under both rules, so
    // this line tells them apart.
    EXPECT_EQ(scalar("SELECT WES FROM STATHR WHERE IDM = 1 AND PERIOD = 2025030108"), 2);
    EXPECT_EQ(scalar("SELECT WES FROM STATHR WHERE IDM = 1 AND PERIOD = 2025030109"), 4);
    // The rows held keep what the user typed; the hook sees them.
    EXPECT_DOUBLE_EQ(dm.dtsDI.row(0).value("WES").toDouble(), 1.25);
    ASSERT_EQ(posted.size(), 2);
    EXPECT_DOUBLE_EQ(posted[1].value("WES").toDouble(), 1.75);
    EXPECT_EQ(posted[1].value("PERIOD"), 2025030109LL);
}

TEST_F(HourlyStatisticsTest, ZeroMultiplierCountsAsOneBothWays) {
    openModule(2);
    ASSERT_EQ(dm.dtsDI.rowCount(), 1);
    // A multiplier of 0 would show nothing but zeros; counted as 1 it gives 1500 ÷ 1000 = 1.5.
    EXPECT_DOUBLE_EQ(dm.dtsDI.value("WES").toDouble(), 1.5);

    dm.dtsDI.append();
    dm.dtsDI.setValue("PERIOD", 2025030109LL);
    dm.dtsDI.setValue("IDM", 2);
    dm.dtsDI.setValue("PERTYPE", 0);
    dm.dtsDI.setValue("DTBEG", QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
    dm.dtsDI.setValue("DTEND", QDateTime(QDate(2025, 3, 1), QTime(10, 0)));
    // 0.0025 × 1000 ÷ 1 = 2.5, which is a half again and is stored as 2.
    dm.dtsDI.setValue("WES", 0.0025);
    dm.dtsDI.setValue("WMUL", 0);
    dm.dtsDI.setValue("WNUM", 1);
    dm.dtsDI.setValue("IDPROD", 0);
    dm.dtsDI.setValue("IDBRIG", 0);
    dm.dtsDI.post();
    EXPECT_EQ(scalar("SELECT WES FROM STATHR WHERE IDM = 2 AND PERIOD = 2025030109"), 2);

    // Removes the current row, which is the one just posted, so the module keeps only its row from
    // SetUp.
    dm.dtsDI.remove();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STATHR WHERE IDM = 2"), 1);
}
