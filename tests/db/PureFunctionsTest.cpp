/*
 * Checks three helpers that need no database: filling host placeholders in a database name,
 * converting a shown weight to stored units, and building an ORDER BY clause. The first two run
 * through tables of cases, and a failure prints the inputs of its case.
 */
#include "db/DataSetSort.h"
#include "db/ExpandDBName.h"
#include "db/WeightUnits.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(ExpandDBName, ReplacesHostAndHostPortOfTheMainName) {
    struct Case {
        QString name, mainName, expected;
    };
    // The host is what stands before the first colon, so a drive letter counts as one, and a path
    // without a colon gives an empty host.
    const Case cases[] = {
        {"{hostport}:C:\\a.fdb", "10.0.0.5:C:\\plant.fdb", "10.0.0.5:C:\\a.fdb"},
        {"{host}:C:\\a.fdb", "10.0.0.5:C:\\plant.fdb", "10.0.0.5:C:\\a.fdb"},
        {"{host}|{hostport}", "srv/3051:D:\\base\\plant.fdb", "srv|srv/3051"},
        {"{host}|{hostport}", "srv:D:\\base\\plant.fdb", "srv|srv"},
        {"{host}|{hostport}", "D:\\base\\plant.fdb", "D|D"},
        {"{host}|{hostport}", "/var/db/plant.fdb", "|"},
        // A slash of the path behind the host does not make a port.
        {"{host}|{hostport}", "srv:/var/db/plant.fdb", "srv|srv"},
        {"{hostport}:a.fdb {hostport}:b.fdb", "srv:x", "srv:a.fdb srv:b.fdb"},
        {"C:\\plain.fdb", "srv:D:\\plant.fdb", "C:\\plain.fdb"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExpandDBName(c.name, c.mainName), c.expected)
            << c.name.toStdString() << " / " << c.mainName.toStdString();
}

TEST(StoredWes, ConvertsShownWeightBackWithHalvesToEven) {
    struct Case {
        double shown, wmul;
        qlonglong stored;
    };
    // 1.2345 × 1000 is the half 1234.5 and goes to the even 1234, although 1.2345 has no exact
    // binary form. A WMUL of 0 counts as 1.
    const Case cases[] = {
        {2.5, 1000, 2},    {3.5, 1000, 4},    {-2.5, 1000, -2}, {1.2345, 1, 1234},
        {1.2355, 1, 1236}, {1.2346, 1, 1235}, {1.5, 0, 1500},   {0.0025, 0, 2},
        {1.0, 0.5, 2000},  {12.5, 10, 1250},  {0.0, 7, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StoredWes(c.shown, c.wmul), c.stored) << c.shown << " with WMUL " << c.wmul;
}

TEST(OrderByClause, FollowsTheMarkersInSortOrder) {
    // Columns are numbered from 0 in the markers but from 1 in SQL, so column 2 becomes 3.
    EXPECT_EQ(OrderByClause({{2, true}, {0, false}}), "ORDER BY 3 DESC, 1");
    EXPECT_EQ(OrderByClause({{1, false}}), "ORDER BY 2");
    EXPECT_EQ(OrderByClause({}), "");
}
