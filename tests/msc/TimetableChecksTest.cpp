/*
 * Pins the checks on typed timetable parts and the text proposed for the next time. The day and
 * time checks return an empty optional for good input and the error text for bad input, so a set
 * result means refusal. The date check returns a list of issues instead, and the proposal is empty
 * when no next time fits.
 */
#include "msc/TimetableChecks.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(TimetableChecks, DaysAcceptAndRefuse) {
    // Week days are single digits 1 to 7, month days 1 to 31 without a leading zero, and dates
    // have eight digits. Two spaces may separate days, but a trailing space or line feed is
    // refused.
    const struct {
        char kind;
        const char *days;
        bool accepted;
    } cases[] = {
        {'w', "1 7", true},      {'w', "1 2 3 4 5", true},
        {'w', "1  2", true},     {'w', "0", false},
        {'w', "8", false},       {'w', "", false},
        {'w', "1,2", false},     {'w', "12", false},
        {'w', "1 ", false},      {'m', "1 15 31", true},
        {'m', "32", false},      {'m', "0", false},
        {'m', "09", false},      {'m', "30 31", true},
        {'d', "20160711", true}, {'d', "20160711 20160812", true},
        {'d', "2016081", false}, {'d', "201607111", false},
        {'e', "anything", true}, {'w', "1\n", false},
    };
    for (const auto &c : cases) {
        const auto error = CheckTimetableDays(QChar(c.kind), QString::fromLatin1(c.days));
        EXPECT_EQ(!error, c.accepted) << c.kind << " " << c.days;
        if (error) {
            EXPECT_EQ(*error, QString("Неправильный формат: \"%1\"").arg(c.days));
        }
    }
}

TEST(TimetableChecks, TimesAcceptAndRefuse) {
    for (const char *accepted : {"730 1200 2200", "0000", "000", "2359", "0930", "1959"})
        EXPECT_FALSE(CheckTimetableTimes(accepted)) << accepted;
    // 760 fails on minute 60, 2400 on hour 24, and 7 and 12000 on the digit count, which must be
    // three or four.
    for (const char *refused : {"2400", "760", "7", "", "12:00", "730,1200", "12000", " 730"})
        EXPECT_EQ(CheckTimetableTimes(refused), QString("Неправильный формат: \"%1\"").arg(refused))
            << refused;
}

TEST(TimetableChecks, DatesImpossibleAndPast) {
    const QDateTime now(QDate(2024, 6, 1), QTime(10, 0));
    // Issues keep the order of the text, and the impossible 20230229 ends the scan: 20240101 after
    // it is past too, yet the count stays 3.
    const auto issues = TimetableDateIssues("20300101 20240229 20240601 20230229 20240101", now);
    ASSERT_EQ(issues.size(), 3);
    EXPECT_EQ(issues[0].message(), "Дата в прошлое? 20240229");
    EXPECT_EQ(issues[1].message(), "Дата в прошлое? 20240601"); // today began before now
    EXPECT_EQ(issues[2].message(), "Неправильный формат даты: 20230229");
    EXPECT_TRUE(TimetableDateIssues("20300101 20240602", now).isEmpty());
    EXPECT_EQ(TimetableDateIssues("20241301", now).value(0).kind,
              TimetableDateIssue::Kind::Impossible);
}

TEST(TimetableChecks, PlusButtonAppendsTheNextTime) {
    // The gap between the last two times is repeated: 730 to 1200 is 4:30, so 1630 follows. A lone
    // time is followed one hour later. Falling times, unreadable pieces and a result at or past
    // midnight give no value; 2200 2300 would reach 2400.
    const struct {
        const char *memo;
        std::optional<QString> result;
    } cases[] = {
        {"", "0000"},
        {"  \r\n ", "0000"},
        {"800", "800 0900"},
        {"730 1200", "730 1200 1630"},
        {"800\r\n1000", "800\r\n1000 1200"},
        {"800 800", "800 800 0800"},
        {"2230", "2230 2330"},
        {"2330", std::nullopt},
        {"2200 2300", std::nullopt},
        {"1000 900", std::nullopt},
        {"8x", std::nullopt},
        {"800 2400", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NextTimetableTimes(QString::fromLatin1(c.memo)), c.result) << c.memo;
}

} // namespace
