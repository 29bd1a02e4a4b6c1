/*
 * Tests editable data sets against a real database: key generation, posting, deleting, master and
 * detail, reopening and sorting. A set moves from Browse to Insert or Edit and returns on post or
 * cancel, and a refused write must leave it usable. The tests read results twice, from the set and
 * by separate SQL, because the two can disagree after a failure. Rows are mostly inserted by SQL
 * before a set is opened, since an open set does not see them until it is reopened.
 */
#include "db/DataSetReopen.h"
#include "db/DataSetSort.h"
#include "tests/db/PlantDb.h"

using DataSetTest = PlantDb;

TEST_F(DataSetTest, GenerateIdCountsUpAndRefusesWhatIsNoGenerator) {
    exec("SET GENERATOR GEN_PRODUCT_ID TO 41");
    EXPECT_EQ(dm.GenerateId("GEN_PRODUCT_ID"), 42);
    EXPECT_EQ(dm.GenerateId("GEN_PRODUCT_ID"), 43);
    EXPECT_THROW(dm.GenerateId("GEN_MISSING_ID"), fb::DbError);
    try {
        // This is no plain generator name, so it is refused with an error whose text is just
        // GenerateId. A well-formed name that does not exist gives a DbError instead, as above.
        dm.GenerateId("GEN_PRODUCT_ID,1) FROM RDB$DATABASE --");
        FAIL() << "a statement fragment was accepted as a generator";
    } catch (const Error &e) {
        EXPECT_EQ(e.text(), "GenerateId");
    }
}

TEST_F(DataSetTest, InsertTakesKeyFromGeneratorAndStoresEmptyTextAsNull) {
    exec("SET GENERATOR GEN_PRODUCT_ID TO 10");
    DataSet &set = dm.dsProduct;
    set.open();
    set.append();
    EXPECT_EQ(set.state(), DataSet::State::Insert);
    set.setValue("NAME", "Мука");
    set.setValue("DESCR", "");
    set.setValue("CODE", 7);
    set.post();

    EXPECT_EQ(set.state(), DataSet::State::Browse);
    // The key was never set by the test: the generator stood at 10, so the post took 11 and put it
    // into the row.
    EXPECT_EQ(set.value("IDPROD").toInt(), 11);
    // The empty text became NULL in the set as well as in the table, so both agree without a
    // reopen.
    EXPECT_TRUE(set.value("DESCR").isNull());
    EXPECT_EQ(scalar("SELECT NAME FROM PRODUCT WHERE IDPROD = 11"), "Мука");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUCT WHERE IDPROD = 11 AND DESCR IS NULL"), 1);
}

TEST_F(DataSetTest, HidesRowZeroUpdatesAndDeletes) {
    exec("INSERT INTO PRODUCT VALUES (0, 'нет', NULL, 0)");
    exec("INSERT INTO PRODUCT VALUES (1, 'Сахар', 'белый', 1)");
    exec("INSERT INTO PRODUCT VALUES (2, 'Соль', NULL, 2)");
    DataSet &set = dm.dsProduct;
    set.open();
    ASSERT_EQ(column(set, "NAME"), (QVariantList{"Сахар", "Соль"}));

    ASSERT_TRUE(set.locate("IDPROD", 2));
    set.setValue("NAME", "Соль морская");
    EXPECT_EQ(set.state(), DataSet::State::Edit);
    set.post();
    EXPECT_EQ(scalar("SELECT NAME FROM PRODUCT WHERE IDPROD = 2"), "Соль морская");

    ASSERT_TRUE(set.locate("IDPROD", 1));
    set.remove();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUCT WHERE IDPROD = 1"), 0);
    EXPECT_EQ(column(set, "IDPROD"), (QVariantList{2}));
    // The deleted row was the first, so the one after it moves up to index 0 and becomes current.
    EXPECT_EQ(set.currentRow(), 0);
}

TEST_F(DataSetTest, DeleteRefusedByReferenceKeepsTheRow) {
    exec("INSERT INTO PRODUCT VALUES (1, 'Сахар', NULL, 1)");
    // This tag refers to product 1, which is what makes the delete below fail.
    exec("INSERT INTO PRODUCTTAGS VALUES (1, 5, 1, 'M5.PROD')");
    DataSet &set = dm.dsProduct;
    set.open();
    try {
        set.remove();
        FAIL() << "a referenced product was deleted";
    } catch (const fb::DbError &) {
        ShowReferenceError();
    }
    EXPECT_EQ(set.rowCount(), 1);
    EXPECT_EQ(set.value("NAME"), "Сахар");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PRODUCT"), 1);
    EXPECT_EQ(dialogs->messageTexts(),
              QStringList{"Удаление невозможно, так как на эту запись имеются ссылки из других "
                          "таблиц!"});
    EXPECT_EQ(dialogs->records.first().kind, Dialogs::Kind::Error);
    // The write transaction was rolled back, so the set keeps working.
    set.setValue("CODE", 9);
    set.post();
    EXPECT_EQ(scalar("SELECT CODE FROM PRODUCT WHERE IDPROD = 1"), 9);
}

TEST_F(DataSetTest, FailedPostLeavesTheEditPendingAndUnchanged) {
    DataSet &set = dm.dsGroup;
    set.open();
    set.append();
    set.setValue("NAME", ""); // NOT NULL column, and an empty name is written as NULL
    set.setValue("CODE", 3);
    EXPECT_THROW(set.post(), fb::DbError);
    // After the failure the row is still being inserted, with the text as typed and no key filled
    // in, so correcting the name and posting again is enough.
    EXPECT_EQ(set.state(), DataSet::State::Insert);
    EXPECT_EQ(set.rowCount(), 1);
    EXPECT_EQ(set.value("NAME"), "");
    EXPECT_TRUE(set.value("IDGROUP").isNull());

    set.setValue("NAME", "Линия 1");
    set.post();
    // The 3 was entered before the failed post, so finding it here shows that the other fields
    // survived.
    EXPECT_EQ(scalar("SELECT NAME || ':' || CODE FROM MGROUP"), "Линия 1:3");

    set.append();
    set.cancel();
    EXPECT_EQ(set.rowCount(), 1);
    EXPECT_EQ(set.state(), DataSet::State::Browse);
}

TEST_F(DataSetTest, DatabaseGivenKeyComesBackAfterInsert) {
    DataSet &set = dm.dsPair;
    set.open();
    for (const char *name : {"first", "second"}) {
        set.append();
        set.setValue("NAME", name);
        set.post();
    }
    // Nothing in the test supplies IDPAIR, so the set can only know it by getting it back from the
    // insert.
    EXPECT_EQ(column(set, "IDPAIR"), (QVariantList{1, 2}));
    EXPECT_EQ(scalar("SELECT NAME FROM MPAIR WHERE IDPAIR = 2"), "second");
}

// Group 10 has module 1, and group 20 has modules 2 and 3. The master is opened before the detail,
// so the detail has a current group to select by.
class MasterDetailTest : public PlantDb {
  protected:
    void SetUp() override {
        PlantDb::SetUp();
        for (int idm : {1, 2, 3})
            exec(QString("INSERT INTO MODULES (IDM, NAME, DESCR) VALUES (%1, 'M%1', 'весы %1')")
                     .arg(idm));
        exec("INSERT INTO MGROUP VALUES (10, 'Альфа', NULL, 1)");
        exec("INSERT INTO MGROUP VALUES (20, 'Бета', NULL, 2)");
        exec("INSERT INTO MGROUPMOD VALUES (1, 10)");
        exec("INSERT INTO MGROUPMOD VALUES (2, 20)");
        exec("INSERT INTO MGROUPMOD VALUES (3, 20)");
        dm.dsGroup.open();
        dm.dsGroupMod.open();
    }
};

TEST_F(MasterDetailTest, DetailFollowsTheMastersCurrentRow) {
    EXPECT_EQ(column(dm.dsGroupMod, "IDM"), (QVariantList{1}));
    ASSERT_TRUE(dm.dsGroup.locate("IDGROUP", 20));
    EXPECT_EQ(dm.dsGroupMod.param("MAS_IDGROUP"), 20);
    EXPECT_EQ(column(dm.dsGroupMod, "IDM").size(), 2);

    // A new member belongs to the current group.
    ASSERT_TRUE(dm.dsGroup.locate("IDGROUP", 10));
    dm.dsGroupMod.append();
    dm.dsGroupMod.setValue("IDM", 3);
    // IDGROUP is not set here. The count of 2 for group 10 in the table shows that it came from
    // the master.
    dm.dsGroupMod.post();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MGROUPMOD WHERE IDGROUP = 10"), 2);

    // Deleting a group that still has members is refused; the group stays current.
    EXPECT_THROW(dm.dsGroup.remove(), fb::DbError);
    EXPECT_EQ(dm.dsGroup.value("IDGROUP"), 10);
    EXPECT_EQ(dm.dsGroupMod.rowCount(), 2);
}

TEST_F(MasterDetailTest, ReopenKeepingPositionReturnsToTheRememberedKeys) {
    ASSERT_TRUE(dm.dsGroup.locate("IDGROUP", 20));
    ASSERT_TRUE(dm.dsGroupMod.locate("IDM", 3));
    // Another workstation adds a group sorted before the current one.
    exec("INSERT INTO MGROUP VALUES (30, 'Аа', NULL, 3)");

    // Takes the key field and the sets to reopen. The detail goes first and on its own, because it
    // is found again by IDM and the master by IDGROUP.
    ReopenKeepingPosition("IDM", {&dm.dsGroupMod});
    EXPECT_EQ(dm.dsGroupMod.value("IDM"), 3);

    ReopenKeepingPosition("IDGROUP", {&dm.dsGroup});
    EXPECT_EQ(dm.dsGroup.rowCount(), 3);
    // The order is now Аа, Альфа, Бета, so group 20 has moved from row 1 to row 2. Restoring the
    // row number instead of the key would have landed on another group.
    EXPECT_EQ(dm.dsGroup.currentRow(), 2);
    EXPECT_EQ(dm.dsGroup.value("IDGROUP"), 20);
    // The detail reopened with the group it had.
    EXPECT_EQ(dm.dsGroupMod.param("MAS_IDGROUP"), 20);
    EXPECT_EQ(dm.dsGroupMod.rowCount(), 2);

    // A failing reopen is swallowed.
    dm.dsGroup.setSelectSql("SELECT NOSUCH FROM MGROUP\n");
    EXPECT_NO_THROW(ReopenKeepingPosition("IDGROUP", {&dm.dsGroup}));
}

TEST_F(DataSetTest, SortDataSetByGridReplacesTheOrderLineAndSorts) {
    exec("INSERT INTO PRODUCT VALUES (1, 'Б', NULL, 1)");
    exec("INSERT INTO PRODUCT VALUES (2, 'А', NULL, 2)");
    exec("INSERT INTO PRODUCT VALUES (3, 'В', NULL, 2)");
    DataSet &set = dm.dsProduct;
    set.open();
    ASSERT_EQ(column(set, "NAME"), (QVariantList{"А", "Б", "В"}));

    // Markers count columns from zero and ORDER BY from one, so {2, true}, {0, false} becomes "3
    // DESC, 1". The codes are 1, 2 and 2: products 2 and 3 come first, ordered by key, then
    // product 1.
    SortDataSetByGrid(set, {{2, true}, {0, false}});
    EXPECT_TRUE(set.selectSql().endsWith("\nORDER BY 3 DESC, 1"));
    // The number of line breaks shows that the new order line took the place of the old one and
    // was not added after it.
    EXPECT_EQ(set.selectSql().count('\n'), 3);
    EXPECT_EQ(column(set, "IDPROD"), (QVariantList{2, 3, 1}));

    // No markers means no order line at all, so the select ends with its WHERE line.
    SortDataSetByGrid(set, {});
    EXPECT_TRUE(set.selectSql().endsWith("WHERE IDPROD <> 0\n"));
    EXPECT_EQ(set.rowCount(), 3);
}
