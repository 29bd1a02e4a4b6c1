/*
 * Checks the arithmetic behind the stored totals without a database: how dates, hours and shifts
 * become period numbers and ranges, and how kilograms become stored units and back. Periods of
 * different kinds differ in their number of digits, which lets a numeric range select one kind.
 * Shift times may run past midnight, and weights are rounded with halves to even. Typed text is
 * checked against a locale and the largest value of the target column before it is accepted as a
 * weight.
 */
#include "input/StatPeriods.h"
#include "input/StatWeights.h"
#include "input/TypedWeight.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QDate kJan15(2024, 1, 15);

// Each period appends to the date's digits: the hour takes two, the shift number one. A shift's
// row type is its number plus 10, so shifts 1 to 9 give 11 to 19, apart from the 1, 2 and 3 of
// day, month and year rows.
TEST(StatPeriods, Encodings) {
    EXPECT_EQ(HourPeriod(kJan15, 8), 2024011508);
    EXPECT_EQ(HourPeriod(QDate(2024, 12, 31), 23), 2024123123);
    EXPECT_EQ(ShiftPeriod(kJan15, 2), 202401152);
    EXPECT_EQ(ShiftPerType(2), 12);
    EXPECT_EQ(ShiftPerType(9), 19);
    EXPECT_EQ(DayPeriod(kJan15), 20240115);
    EXPECT_EQ(MonthPeriod(kJan15), 202401);
    EXPECT_EQ(YearPeriod(kJan15), 2024);
}

TEST(StatPeriods, RangesSelectOneKind) {
    // The bounds are the date with a last digit of 0 and 9, which covers any one-digit shift
    // number.
    const PeriodRange shifts = ShiftsOfDay(kJan15);
    EXPECT_EQ(shifts.first, 202401150);
    EXPECT_EQ(shifts.last, 202401159);
    EXPECT_EQ(DaysOfMonth(kJan15).first, 20240101);
    EXPECT_EQ(DaysOfMonth(kJan15).last, 20240131);
    EXPECT_EQ(MonthsOfYear(kJan15).first, 202401);
    EXPECT_EQ(MonthsOfYear(kJan15).last, 202412);
    // Every shift period of the day falls in its range, and no day or hour period does.
    for (int n = 1; n <= 9; ++n) {
        EXPECT_GE(ShiftPeriod(kJan15, n), shifts.first);
        EXPECT_LE(ShiftPeriod(kJan15, n), shifts.last);
    }
    // The day, 20240115, has one digit fewer than a shift period and the first hour, 2024011500,
    // one more, so both fall outside on size alone.
    EXPECT_LT(DayPeriod(kJan15), shifts.first);
    EXPECT_GT(HourPeriod(kJan15, 0), shifts.last);
}

TEST(StatPeriods, ShiftsAcrossMidnight) {
    const struct {
        // Hours times 100 plus minutes. An end below the start means the next day: 2000 to 759
        // gives four hours before midnight and eight after it, 12 in all.
        int beg, end;
        // Periods of the clock hours holding the start and the end. Minutes are dropped, so 08:00
        // to 08:30 stays within the single hour 2024011508.
        qint64 first, last;
        const char *dtBeg, *dtEnd;
        int hourCount;
    } cases[] = {
        {800, 1959, 2024011508, 2024011519, "2024-01-15 08:00:00.000", "2024-01-15 19:59:59.999",
         12},
        {2000, 759, 2024011520, 2024011607, "2024-01-15 20:00:00.000", "2024-01-16 07:59:59.999",
         12},
        {0, 2359, 2024011500, 2024011523, "2024-01-15 00:00:00.000", "2024-01-15 23:59:59.999", 24},
        {800, 830, 2024011508, 2024011508, "2024-01-15 08:00:00.000", "2024-01-15 08:30:59.999", 1},
        // ends a quarter before its own start: the hours stop at 24
        {830, 815, 2024011508, 2024011608, "2024-01-15 08:30:00.000", "2024-01-16 08:15:59.999",
         24},
    };
    for (const auto &c : cases) {
        const PeriodRange r = ShiftHourRange(kJan15, c.beg, c.end);
        EXPECT_EQ(r.first, c.first) << c.beg;
        EXPECT_EQ(r.last, c.last) << c.beg;
        const ShiftMoments m = ShiftBounds(kJan15, c.beg, c.end);
        EXPECT_EQ(m.begin.toString("yyyy-MM-dd hh:mm:ss.zzz"), c.dtBeg);
        EXPECT_EQ(m.end.toString("yyyy-MM-dd hh:mm:ss.zzz"), c.dtEnd);
        const QList<HourSlot> hours = ShiftHourSlots(kJan15, c.beg, c.end);
        EXPECT_EQ(hours.size(), c.hourCount) << c.beg;
        EXPECT_EQ(hours.first().period, c.first);
        // From 08:30 to 08:15 the next day the range touches 25 clock hours, but the slots stop at
        // 24, so the last slot is not the range's last hour. The comparison is therefore left to
        // the shorter shifts.
        if (c.hourCount < 24) {
            EXPECT_EQ(hours.last().period, c.last) << c.beg;
        }
    }
}

TEST(StatPeriods, NightShiftSlotsChangeDayAtMidnight) {
    const QList<HourSlot> hours = ShiftHourSlots(kJan15, 2000, 759);
    // Slot 0 is 20:00, so slot 3 is 23:00 and slot 4 is midnight, already dated the 16th.
    EXPECT_EQ(hours[3].period, 2024011523);
    EXPECT_EQ(hours[4].period, 2024011600);
    EXPECT_EQ(hours[4].begin, QDateTime(QDate(2024, 1, 16), QTime(0, 0)));
}

TEST(StatWeights, KilogramsAndStoredUnits) {
    const struct {
        // wmul is the number of grams in one stored unit. It is rounded to a whole number first,
        // and 0 counts as 1: 2.5 kg with 0 is stored as 2500.
        double kg, wmul;
        qint64 stored;
        // Kilograms after the way back, which show the rounding: 13.5 kg in units of 1000 g is
        // stored as 14 and read as 14 kg. A weight too large to store, 1e300, becomes 0.
        double shown;
    } cases[] = {
        {12.4, 1000, 12, 12},  {12.4, 1, 12400, 12.4},  {12.5, 1000, 12, 12},
        {13.5, 1000, 14, 14},  {2.5, 0, 2500, 2.5},     {0.0005, 1, 0, 0},
        {0.0015, 1, 2, 0.002}, {-12.5, 1000, -12, -12}, {12.4, 999.6, 12, 12},
        {1e300, 1, 0, 0},      {0.025, 10, 2, 0.02},    {0.035, 10, 4, 0.04},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(KgToStored(c.kg, c.wmul), c.stored) << c.kg << " " << c.wmul;
        EXPECT_DOUBLE_EQ(StoredToKg(c.stored, c.wmul), c.shown) << c.kg << " " << c.wmul;
    }
    EXPECT_EQ(WholeWmul(0), 1);
    EXPECT_EQ(WholeWmul(2.5), 2);
    EXPECT_EQ(WholeWmul(1000.4), 1000);
}

TEST(StatWeights, TypedWeightsAreNumbersThatFitTheirColumn) {
    const QLocale point = QLocale::c();
    const struct {
        const char *text;
        double wmul;
        // The limit is in stored units, so the largest weight in kilograms depends on wmul:
        // 2147483647 units of 10 g are 21474836.47 kg, and one unit more is refused.
        qint64 largest;
        QLocale locale;
        double kg;
        const char *refusal;
    } cases[] = {
        {"12.4", 10, kShiftWesLargest, point, 12.4, ""},
        {" 7 ", 10, kShiftWesLargest, point, 7, ""},
        {"0", 10, kHourWesLargest, point, 0, ""},
        {"abc12x", 10, kShiftWesLargest, point, 0, "Вес \"abc12x\" не является числом!"},
        {"12.4kg", 10, kShiftWesLargest, point, 0, "Вес \"12.4kg\" не является числом!"},
        {"12,4", 10, kShiftWesLargest, point, 0, "Вес \"12,4\" не является числом!"},
        {"inf", 10, kShiftWesLargest, point, 0, "Вес \"inf\" не является числом!"},
        {"", 10, kShiftWesLargest, point, 0, "Укажите вес!"},
        {"-5", 10, kShiftWesLargest, point, 0, "Вес не может быть отрицательным!"},
        // STATHR.WES is INTEGER: 2147483647 units of 10 g.
        {"21474836.47", 10, kHourWesLargest, point, 21474836.47, ""},
        {"21474836.48", 10, kHourWesLargest, point, 0, "Вес не может быть больше 21474836 кг!"},
        {"1e20", 10, kShiftWesLargest, point, 0, "Вес не может быть больше 90000000000000000 кг!"},
        // The user's locale decides the separator.
        {"12,5", 1, kShiftWesLargest, QLocale(QLocale::Russian), 12.5, ""},
        {"12.5", 1, kShiftWesLargest, QLocale(QLocale::Russian), 0,
         "Вес \"12.5\" не является числом!"},
    };
    for (const auto &c : cases) {
        // A refused text gives 0 kg, which is also the value of a valid "0". Callers have to look
        // at the refusal to tell them apart.
        const TypedWeight typed = ReadTypedWeight(c.text, c.wmul, c.largest, c.locale);
        EXPECT_EQ(typed.refusal, QString::fromUtf8(c.refusal)) << c.text;
        EXPECT_DOUBLE_EQ(typed.kg, c.kg) << c.text;
    }
    // What the window shows reads back as typed: no digit groups in any locale.
    for (const QLocale &locale :
         {QLocale::c(), QLocale(QLocale::English), QLocale(QLocale::Russian)}) {
        const QString shown = TypedWeightText(7522.5, 'g', QLocale::FloatingPointShortest, locale);
        // Six characters are "7522.5" or "7522,5"; a group separator would make seven.
        EXPECT_EQ(shown.size(), 6) << shown.toStdString();
        EXPECT_DOUBLE_EQ(ReadTypedWeight(shown, 1, kShiftWesLargest, locale).kg, 7522.5);
    }
}

} // namespace
