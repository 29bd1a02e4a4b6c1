/*
 * Checks how a trend's axis settings turn into the range a chart axis shows. ApplyTrendAxis first
 * puts the flags and fixed bounds into a ChartAxisState, then ShowAxisRange fits that state to the
 * range of the points, if there are any. The bounds left by the step before matter, so the table
 * checks the state after each step. A second test passes a converter for date bounds.
 */
#include "trends/TrendAxes.h"
#include "trends/TrendSeriesData.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace {

// Assigns by name because TTrendAxis itself lists max before min, the reverse of these arguments.
TTrendAxis axis(bool automatic, bool autoMax, bool autoMin, qint32 min, qint32 max) {
    TTrendAxis a;
    a.automatic = automatic;
    a.autoMax = autoMax;
    a.autoMin = autoMin;
    a.min = min;
    a.max = max;
    return a;
}

using Range = std::pair<double, double>;

TEST(TrendAxes, RangesFollowTheFlagsInTheViewsOrder) {
    struct Case {
        const char *what;
        ChartAxisState before;
        TTrendAxis trend;
        Range applied;             // the axis's bounds right after the trend is applied
        std::optional<Range> data; // the points' range
        Range shown;               // what the axis then shows
    };
    // Take the fixed minimum 300 over the fixed maximum 100: the maximum goes first, giving 0 to
    // 100, then the minimum pushes it up to 300. The range 300 to 300 has no width, so it is shown
    // as 299 to 301.
    const Case cases[] = {
        {"fixed range ignores the data",
         {true, true, true, 5, 50},
         axis(false, false, false, 0, 10000),
         {0, 10000},
         Range{-5, 20000},
         {0, 10000}},
        {"automatic follows the data",
         {false, false, false, 0, 10000},
         axis(true, true, true, 0, 1000),
         {0, 10000},
         Range{100, 500},
         {100, 500}},
        {"only the maximum fixed",
         {true, true, true, 0, 100},
         axis(true, false, true, 0, 10000),
         {0, 10000},
         Range{100, 500},
         {100, 10000}},
        {"fixed maximum below the current minimum moves the minimum first",
         {true, true, true, 500, 900},
         axis(true, false, true, 0, 200),
         {200, 200},
         Range{50, 150},
         {50, 200}},
        {"fixed minimum above the current maximum moves the maximum first",
         {true, true, true, 0, 100},
         axis(true, true, false, 500, 0),
         {500, 500},
         Range{600, 900},
         {500, 900}},
        {"a fixed minimum above a fixed maximum wins",
         {true, true, true, 0, 1000},
         axis(true, false, false, 300, 100),
         {300, 300},
         std::nullopt,
         {299, 301}},
        {"fixed maximum below all data: the maximum stands",
         {true, true, true, 0, 1000},
         axis(true, false, true, 0, 200),
         {0, 200},
         Range{300, 800},
         {199, 201}},
        {"no points keep the bounds",
         {true, true, true, 0, 0},
         axis(true, true, true, 0, 1000),
         {0, 0},
         std::nullopt,
         {-1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ChartAxisState state = c.before;
        ApplyTrendAxis(state, c.trend);
        EXPECT_EQ(Range(state.min, state.max), c.applied);
        EXPECT_EQ(ShowAxisRange(state, c.data), c.shown);
        // The shown range is also written back, so it becomes the starting point for the next
        // trend.
        EXPECT_EQ(Range(state.min, state.max), c.shown);
    }
}

TEST(TrendAxes, DateTimeBoundsAreDaysSinceTheOldEpoch) {
    ChartAxisState state;
    // 45717 is 1 March 2025.
    ApplyTrendAxis(state, axis(false, false, false, 45717, 45718), DelphiDaysToMSecs);
    // Both sides are local time: a whole day number means local midnight.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(qint64(state.min)),
              QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(qint64(state.max)),
              QDateTime(QDate(2025, 3, 2), QTime(0, 0)));
}

} // namespace
