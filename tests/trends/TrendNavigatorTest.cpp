/*
 * Checks the period a TrendNavigator keeps as an end moment and a length in days: its text for
 * queries and for the footer, paging, following the clock on line, and its way through a state
 * file. The first test needs just the object; the second uses the demo plant for its program
 * folder and its archive, where LastArchivedMoment must agree with a direct query.
 */
#include "tests/trends/TrendPlant.h"

#include "base/IniFile.h"
#include "db/FbStatement.h"
#include "db/ReadQuery.h"
#include "trends/TrendNavigator.h"

namespace {

const QDateTime Noon(QDate(2025, 3, 2), QTime(12, 0));

TEST(TrendNavigatorState, PeriodValueFooterAndPages) {
    TrendNavigator n;
    n.end = Noon;
    // Off line the moment passed in does not matter; the period is the default 0.25 day before
    // end.
    EXPECT_EQ(n.value(Noon.addDays(5)), "2025.03.02 06:00:00 - 2025.03.02 12:00:00");
    EXPECT_EQ(n.footer(), "с  02.03.2025  06:00:00     по  02.03.2025  12:00:00");
    n.format = "dd.mm.yy hh:nn";
    EXPECT_EQ(n.value(Noon), "02.03.25 06:00 - 02.03.25 12:00");

    n.previousPage();
    EXPECT_EQ(n.end, Noon.addSecs(-6 * 3600));
    n.nextPage(Noon.addSecs(3600)); // a zoomed chart's right edge counts first
    // The page starts at the edge passed in, 13:00, and adds six hours, which gives 19:00; counted
    // from end it would have been 12:00.
    EXPECT_EQ(n.end, Noon.addSecs(7 * 3600));

    n.setPeriod(1, QTime(12, 0));
    // One day and twelve hours are 1.5 days, which periodDays and periodTime split again.
    EXPECT_DOUBLE_EQ(n.delta, 1.5);
    EXPECT_EQ(n.periodDays(), 1);
    EXPECT_EQ(n.periodTime(), QTime(12, 0));
    n.setPeriod(400, QTime(0, 0));
    // Longer periods are cut to 365 days.
    EXPECT_DOUBLE_EQ(n.delta, 365);

    // On-line, the period ends at the moment of every value.
    n.online = true;
    n.format.reset();
    n.setPeriod(0, QTime(1, 0));
    EXPECT_EQ(n.value(Noon), "2025.03.02 11:00:00 - 2025.03.02 12:00:00");
    // On line, value also stores the moment it was given as the new end.
    EXPECT_EQ(n.end, Noon);
}

class TrendNavigatorPlant : public TrendPlantTest {};

TEST_F(TrendNavigatorPlant, StateSurvivesInTheItemsStateFileAndTheLastArchiveIsFound) {
    const QString file = programFile("TempFiles/r0000000077.tmp");
    {
        // The block ends this IniFile before the file is opened again below.
        IniFile state(file);
        TrendNavigator n;
        n.online = true;
        n.end = Noon;
        n.delta = 0.5;
        n.writeState(state, "DT");
    }
    const IniFile state(file);
    EXPECT_TRUE(state.readBool("TREND_NAVIGATOR", "DT_Online", false));
    TrendNavigator read;
    // The fallback moment is the present, so Noon can come from nowhere but the file.
    read.readState(state, "DT", QDateTime::currentDateTime());
    EXPECT_TRUE(read.online);
    EXPECT_EQ(read.end, Noon);
    EXPECT_DOUBLE_EQ(read.delta, 0.5);

    TrendNavigator fresh;
    // No keys were written for this name, so the defaults apply: off line, the moment passed in, a
    // quarter of a day.
    fresh.readState(state, "OTHER", Noon);
    EXPECT_FALSE(fresh.online);
    EXPECT_EQ(fresh.end, Noon);
    EXPECT_DOUBLE_EQ(fresh.delta, 0.25);

    QDateTime newest;
    ReadQuery(data->Query, "SELECT MAX(DT) FROM ARCVAL",
              [&](fb::Statement &q) { newest = q.value(0).toDateTime(); });
    EXPECT_EQ(LastArchivedMoment(data->Query), newest);
    EXPECT_EQ(newest, ArchiveNewest);
}

} // namespace
