/*
 * Exercises the shift checks on plain rows, with no database. Times are hours and minutes written
 * as one number, and an end names the last minute of its shift, so 1959 is followed by 2000. The
 * order check looks at the starts alone, the coverage check also wants each end to meet the next
 * start, and the corrections recompute ends from starts.
 */
#include "shifts/ShiftChecks.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The size is read before the row is appended, so ids run from 100 and shift numbers from 1, in
// the order given.
QList<ShiftRow> schedule(std::initializer_list<std::pair<int, int>> times) {
    QList<ShiftRow> rows;
    for (const auto &[beg, end] : times)
        rows << ShiftRow{qint32(rows.size() + 100), int(rows.size() + 1), beg, end};
    return rows;
}

TEST(ShiftChecks, OrderAndCoverage) {
    const struct {
        QList<ShiftRow> shifts;
        bool order, coverage;
    } cases[] = {
        {schedule({{800, 1959}, {2000, 759}}), true, true},
        {schedule({{800, 1900}, {2000, 759}}), true, false},
        {schedule({{2000, 759}, {800, 1959}}), true, true}, // numbered from the night shift
        {schedule({{800, 1359}, {2000, 759}, {1400, 1959}}), false, false}, // wraps twice
        {schedule({{800, 1959}, {800, 759}}), false, false},                // equal starts
        {schedule({{0, 2359}}), true, true},
        {schedule({{800, 1959}}), true, false},
        {schedule({{0, 759}, {800, 1559}, {1600, 2359}}), true, true},
        {{}, true, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ShiftOrderOk(c.shifts), c.order) << c.shifts.size();
        EXPECT_EQ(ShiftCoverageOk(c.shifts), c.coverage) << c.shifts.size();
    }
}

TEST(ShiftChecks, CorrectionsDeriveEndsFromStarts) {
    // Applies the corrections by index; rows without one keep their end.
    auto apply = [](QList<ShiftRow> rows) {
        for (const ShiftEndCorrection &c : ShiftEndCorrections(rows))
            rows[c.index].timeEnd = c.timeEnd;
        return rows;
    };
    const auto gap = ShiftEndCorrections(schedule({{800, 1900}, {2000, 759}}));
    ASSERT_EQ(gap.size(), 1);
    EXPECT_EQ(gap[0].index, 0);
    EXPECT_EQ(gap[0].timeEnd, 1959);

    const auto single = ShiftEndCorrections(schedule({{800, 1959}}));
    ASSERT_EQ(single.size(), 1);
    EXPECT_EQ(single[0].timeEnd, 759);

    EXPECT_EQ(ShiftEndCorrections(schedule({{0, 100}}))[0].timeEnd, 2359); // 00:00 wraps
    EXPECT_TRUE(ShiftEndCorrections(schedule({{800, 1959}, {2000, 759}})).isEmpty());

    // Every end here is wrong. Each becomes the minute before the next start, and the last wraps
    // to the first: 1359, 2159, 559.
    const auto fixed = apply(schedule({{600, 100}, {1400, 1400}, {2200, 0}}));
    EXPECT_TRUE(ShiftCoverageOk(fixed));
    EXPECT_EQ(fixed[0].timeEnd, 1359);
    EXPECT_EQ(fixed[2].timeEnd, 559);
}

// Only 3 takes the shorter ending.
TEST(ShiftChecks, NamesAndTimeTexts) {
    EXPECT_EQ(GeneratedShiftName(1), "1-ая смена");
    EXPECT_EQ(GeneratedShiftName(2), "2-ая смена");
    EXPECT_EQ(GeneratedShiftName(3), "3-я смена");
    EXPECT_EQ(GeneratedShiftName(4), "4-ая смена");
    EXPECT_EQ(GeneratedShiftName(7), "7-ая смена");
    EXPECT_EQ(FormatShiftTime(5), "00:05");
    EXPECT_EQ(FormatShiftTime(800), "08:00");
    EXPECT_EQ(FormatShiftTime(1959), "19:59");
    EXPECT_EQ(FormatShiftTime(0), "00:00");
}

} // namespace
