/*
 * Runs trend queries on the demo plant and checks how rows become points and what a failure leaves
 * behind. PointTrendQuery comes first and binds data->QueryTrend to a database; then LoadTrendData
 * fills in the parameters and runs the series of a trend, while LoadTrendSeries runs one finished
 * statement. A failed series shows up as empty points and a new line in error.log, so the tests
 * compare the number of such lines before and after. The last tests read the stored trends and
 * load each demo trend.
 */
#include "tests/trends/TrendPlant.h"

#include "base/ProgramFolder.h"
#include "db/TransactionScope.h"
#include "trends/DemoTrends.h"
#include "trends/TrendBody.h"
#include "trends/TrendNavigator.h"
#include "trends/TrendSeriesData.h"
#include "trends/TrendView.h"

#include <QFile>

namespace {

class TrendData : public TrendPlantTest {};

TEST_F(TrendData, AFailingSeriesLeavesOneLogLinePerRefreshWhileTheOthersLoad) {
    TTrendRec trend;
    // One series with rows, one that fails because its first column is a number, and one that is
    // valid but finds nothing.
    trend.series = {
        {"good", 0, 2,
         "select dt, outwes from arcout where idm=@M and dt>='2025-03-02 00:00:00' and "
         "dt<'2025-03-03'"},
        {"numeric first column", 0, 2, "select idm, outwes from arcout where idm=@M"},
        {"no rows", 0, 2, "select dt, outwes from arcout where idm=-1"},
    };
    ASSERT_TRUE(PointTrendQuery(*data, QString()));
    // The log may already hold lines from earlier tests, so just the increase is checked.
    const int before = seriesErrorLines();
    for (int refresh = 1; refresh <= 2; ++refresh) {
        const auto series = LoadTrendData(data->QueryTrend, trend, {{"M", "5"}});
        // A failed series keeps its place in the result, so indexes still match trend.series.
        ASSERT_EQ(series.size(), 3u);
        EXPECT_EQ(series[0].size(), 144u); // one day of ten-minute rows
        // The failed and the rowless series look the same here; the log alone tells them apart.
        EXPECT_TRUE(series[1].empty());
        EXPECT_TRUE(series[2].empty());
        // The rowless series adds no line, so the count grows by one per refresh, to before + 2 at
        // the end.
        EXPECT_EQ(seriesErrorLines(), before + refresh);
    }
    // The read transaction is closed although one statement failed in it, and the user sees no
    // message box.
    EXPECT_FALSE(data->trnReadTrend.isActive());
    EXPECT_TRUE(dialogs->messageTexts().isEmpty());
    QFile log(ProgramPath("error.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The line names the statement that was run, after expansion.
    EXPECT_TRUE(log.readAll().contains("Error on CREATE dot CHART:\r\ndm.QueryTrend.SQL.Text:"
                                       "select idm, outwes from arcout where idm=5 \r\n\r\n"
                                       "Message: "));
}

TEST_F(TrendData, ColumnsReadAsTimeAndValue) {
    struct Case {
        const char *sql;
        bool loads;
        QDateTime firstX;
        double firstY;
    };
    const QDateTime midnight(QDate(2025, 3, 2), QTime(0, 0));
    // What loads: a date counts as its midnight, text is converted to a moment or a number, and
    // nulls become 30.12.1899 and 0. What fails: a number as the time, a missing second column,
    // text that is no number, and a statement the server refuses.
    const Case cases[] = {
        {"select cast('2025-03-02' as date), 1.5 from rdb$database", true, midnight, 1.5},
        {"select '02.03.2025 10:20:30', '7.25' from rdb$database", true,
         QDateTime(QDate(2025, 3, 2), QTime(10, 20, 30)), 7.25},
        {"select null, null from rdb$database", true, QDateTime(QDate(1899, 12, 30), QTime(0, 0)),
         0},
        {"select cast('2025-03-02 08:00' as timestamp), 3 from rdb$database union all "
         "select cast('2025-03-02 00:00' as timestamp), 4 from rdb$database",
         true, midnight, 4}, // ordered by time as the chart draws them
        {"select 1, 2 from rdb$database", false, {}, 0},
        {"select current_timestamp from rdb$database", false, {}, 0},
        {"select current_timestamp, 'many' from rdb$database", false, {}, 0},
        {"select dt, outwes from no_such_table", false, {}, 0},
    };
    ASSERT_TRUE(PointTrendQuery(*data, QString()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        TrendSeriesPoints points;
        const int before = seriesErrorLines();
        EXPECT_EQ(LoadTrendSeries(data->QueryTrend, QString::fromUtf8(c.sql), points), c.loads);
        // A failure writes exactly one line and a success none.
        EXPECT_EQ(seriesErrorLines(), before + (c.loads ? 0 : 1));
        if (c.loads) {
            ASSERT_FALSE(points.empty());
            // X is milliseconds since the epoch held in a double. In the union case the 08:00 row
            // is selected first, so finding midnight at index 0 shows the sorting.
            EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(qint64(points.x[0])), c.firstX);
            EXPECT_EQ(points.y[0], c.firstY);
        } else {
            // A failed load must not leave part of its rows behind.
            EXPECT_TRUE(points.empty());
        }
    }
}

TEST_F(TrendData, TheTrendQueryPointsAtTheDatabaseItsAliasNames) {
    EXPECT_FALSE(PointTrendQuery(*data, QStringLiteral("NOSUCH")));
    EXPECT_EQ(dialogs->messageTexts(),
              QStringList{QStringLiteral("Не найдема база данных с алисом NOSUCH")});
    // After the refused alias the query still belongs to its own read transaction.
    EXPECT_EQ(&data->QueryTrend.transaction(), &data->trnReadTrend);
}

TEST_F(TrendData, DefinitionsAndTheUsersList) {
    const QList<TrendListEntry> list = ReadUserTrends(data->Query, DemoUser::Operator);
    QStringList names;
    for (const TrendListEntry &e : list)
        names << e.name;
    // Both lists are sorted because the test is about which trends are listed, not their order.
    names.sort();
    QStringList demo;
    for (const DemoTrend &t : DemoTrends())
        demo << t.name;
    demo.sort();
    EXPECT_EQ(names, demo);

    const qint32 id = trendId(DemoTrends()[0].name);
    const TrendDefinition def = ReadTrendDefinition(data->Query, id);
    EXPECT_EQ(def.name, DemoTrends()[0].name);
    EXPECT_TRUE(def.extraDb.isEmpty());
    EXPECT_EQ(def.trend.series.size(), 2);
    // An unknown id throws instead of giving an empty definition, and the transaction is closed
    // even then.
    EXPECT_THROW(ReadTrendDefinition(data->Query, 999999), Error);
    EXPECT_FALSE(data->trnRead.isActive());
}

// Every demo trend is stored in the writer's normal form and each of its series finds rows.
TEST_F(TrendData, DemoTrendsLoadTheirSeries) {
    TrendNavigator navigator;
    // With the default length this gives 17:50 to 23:50 on 2 March, which lies inside the archive.
    navigator.end = ArchiveEnd;
    const QString period = navigator.value(ArchiveEnd);
    ASSERT_TRUE(PointTrendQuery(*data, QString()));
    const int before = seriesErrorLines();
    for (const DemoTrend &t : DemoTrends()) {
        SCOPED_TRACE(t.name.toStdString());
        // A body that changed here would be rewritten differently the first time it was parsed and
        // formatted.
        EXPECT_EQ(FormatTrendBody(ParseTrendBody(t.body)), t.body);
        const TTrendRec trend = ParseTrendBody(t.body);
        const auto series = LoadTrendData(data->QueryTrend, trend,
                                          {{"DT", period}, {"MOD", "1"}, {"DAY", "2025.03.01"}});
        for (const TrendSeriesPoints &s : series)
            EXPECT_FALSE(s.empty());
    }
    // Empty points can also mean no rows, so the log is checked for failures on its own.
    EXPECT_EQ(seriesErrorLines(), before);
}

} // namespace
