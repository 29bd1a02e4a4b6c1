/*
 * Tests the model that presents a data set as a table, over a small plant database with two
 * modules, one product and two product tags. Edits pass from the model into the set and stay
 * pending there until a post, so the tests check both the model's answer and the stored row. In
 * the other direction, inserts, cancels and sorting of the set must show up in the model.
 */
#include "db/DataSetModel.h"
#include "tests/db/PlantDb.h"

#include <QSignalSpy>

class DataSetModelTest : public PlantDb {
  protected:
    void SetUp() override {
        PlantDb::SetUp();
        exec("INSERT INTO MODULES (IDM, NAME, DESCR) VALUES (1, 'M1', 'весы')");
        exec("INSERT INTO MODULES (IDM, NAME, DESCR) VALUES (2, 'M2', 'дозатор')");
        exec("INSERT INTO PRODUCT VALUES (1, 'Сахар', NULL, 1)");
        exec("INSERT INTO PRODUCTTAGS VALUES (1, 1, 1, 'M1.TAG')");
        exec("INSERT INTO PRODUCTTAGS VALUES (2, 2, 1, 'M2.TAG')");
        dm.dsModulesList.open();
        dm.dsProductTag.open();
    }

    // Pairs the key IDM with the text of NAME. For key 1 the tests expect "M1 - весы", which joins
    // the name and the description inserted above.
    LookupColumn modules() { return {&dm.dsModulesList, "IDM", "NAME"}; }
};

TEST_F(DataSetModelTest, LookupColumnShowsTextAndEditsTheKey) {
    DataSetModel model(dm.dsProductTag, {{"TAGNAME", "Имя тега", true, {}},
                                         {"IDM", "Модуль", true, modules()},
                                         {"ID", "Код", false, {}}});
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal), "Модуль");
    EXPECT_EQ(model.data(model.index(0, 0)), "M1.TAG");
    EXPECT_EQ(model.data(model.index(0, 1)), "M1 - весы");
    // The display role gives the looked-up text, while the edit role gives the raw key that an
    // editor has to write back.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole), 1);
    EXPECT_EQ(model.lookup(0), nullptr);
    ASSERT_NE(model.lookup(1), nullptr);
    EXPECT_EQ(model.lookup(1)->list, &dm.dsModulesList);
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 2), 5));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Writes module key 1 into the second row. The set's current row moves there too, and the
    // table changes only with the post() below.
    ASSERT_TRUE(model.setData(model.index(1, 1), 1));
    EXPECT_EQ(dm.dsProductTag.currentRow(), 1);
    EXPECT_EQ(model.data(model.index(1, 1)), "M1 - весы");
    EXPECT_FALSE(changed.isEmpty());
    dm.dsProductTag.post();
    EXPECT_EQ(scalar("SELECT IDM FROM PRODUCTTAGS WHERE ID = 2"), 1);

    // Editing another row posts the pending one first.
    ASSERT_TRUE(model.setData(model.index(1, 0), "M1.OTHER"));
    ASSERT_TRUE(model.setData(model.index(0, 0), "M1.FIRST"));
    EXPECT_EQ(scalar("SELECT TAGNAME FROM PRODUCTTAGS WHERE ID = 2"), "M1.OTHER");
}

TEST_F(DataSetModelTest, FollowsInsertsAndDeletesOfTheSet) {
    DataSetModel model(dm.dsProductTag, {{"TAGNAME", "Имя тега", true, {}}});
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // The new row is visible before it is posted, and cancel() takes it away again: the count goes
    // 2, 3, 2 with one signal each way, which keeps attached views in step.
    dm.dsProductTag.append();
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_TRUE(model.flags(model.index(2, 0)) & Qt::ItemIsEditable);
    dm.dsProductTag.cancel();
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(DataSetModelTest, ReadOnlySetHasNoEditableCells) {
    // The column is declared editable, but a set that cannot be written overrides that.
    DataSetModel model(dm.dsModulesList, {{"NAME", "Модуль", true, {}}});
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), "x"));
}

TEST_F(DataSetModelTest, ColumnSumAddsTheNumbers) {
    exec("UPDATE PRODUCTTAGS SET IDPROD = NULL WHERE ID = 2");
    // The update bypassed the set, so it must be reopened to see the NULL. The sums are then 1 + 2
    // = 3 for ID, and 1 for IDPROD, where the NULL adds nothing.
    dm.dsProductTag.reopen();
    DataSetModel model(dm.dsProductTag, {{"ID", "Код", false, {}}, {"IDPROD", "П", false, {}}});
    EXPECT_DOUBLE_EQ(model.columnSum(0), 3);
    EXPECT_DOUBLE_EQ(model.columnSum(1), 1);
}

TEST_F(DataSetModelTest, SortMarkersOfModelColumnsSortByTheirSelectColumns) {
    exec("INSERT INTO BRIGADA VALUES (1, 'Вторая', NULL, 1)");
    exec("INSERT INTO BRIGADA VALUES (2, 'Первая', NULL, 2)");
    exec("INSERT INTO BRIGADA VALUES (3, 'Альфа', NULL, 3)");
    dm.dsBrigada.open();
    // The grid leaves out the key, so its first column is the select's second.
    DataSetModel model(dm.dsBrigada, {{"NAME", "Название", true, {}},
                                      {"DESCR", "Описание", true, {}},
                                      {"CODE", "Код", true, {}}});
    // Model column 0 is NAME, which is select column 1 counted from zero and therefore 2 in ORDER
    // BY. Descending order gives Первая, Вторая, Альфа.
    model.setSortMarkers({{0, true}});
    EXPECT_EQ(model.selectSortMarkers(), (QList<SortMarker>{{1, true}}));
    SortDataSetByGrid(model);
    EXPECT_TRUE(dm.dsBrigada.selectSql().endsWith("\nORDER BY 2 DESC"));
    EXPECT_EQ(model.data(model.index(0, 0)), "Первая");
    EXPECT_EQ(model.data(model.index(2, 0)), "Альфа");
}
