/*
 * Pins the text forms of minute counts, moments and day bounds, including which stamp texts are
 * refused and that parsing drops the seconds.
 */
#include "msc/MscTexts.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(MscTexts, FormatMinutes) {
    // Zero parts are left out, yet the space after a day or hour part stays: 1500 = 1440 + 60
    // gives "1д 1ч ".
    const struct {
        int minutes;
        const char *text;
    } cases[] = {{90, "1ч 30м"},   {1440, "1д "},      {0, ""},     {61, "1ч 1м"},   {2880, "2д "},
                 {1500, "1д 1ч "}, {1501, "1д 1ч 1м"}, {59, "59м"}, {-90, "-1ч 30м"}};
    for (const auto &c : cases)
        EXPECT_EQ(FormatMinutes(c.minutes), QString::fromUtf8(c.text)) << c.minutes;
}

TEST(MscTexts, StampTextReadByPosition) {
    EXPECT_EQ(ParseStampText("2016.07.11 08:30:45"), QDateTime(QDate(2016, 7, 11), QTime(8, 30)));
    EXPECT_EQ(ParseStampText("2016-07-11T08:30"), QDateTime(QDate(2016, 7, 11), QTime(8, 30)));
    // A missing time, 30 February, hour 24, and a letter or a minus among the digits all yield no
    // value.
    for (const char *bad : {"", "2016.07.11", "2016.02.30 08:00:00", "2016.07.11 24:00:00",
                            "2016.07.1x 08:00:00", "2016.07.11 -8:00:00"})
        EXPECT_FALSE(ParseStampText(bad)) << bad;
    const QDateTime moment(QDate(2024, 1, 5), QTime(7, 8, 9));
    EXPECT_EQ(StampText(moment), "2024.01.05 07:08:09");
    EXPECT_EQ(ParseStampText(StampText(moment)), QDateTime(QDate(2024, 1, 5), QTime(7, 8)));
}

TEST(MscTexts, DayBounds) {
    EXPECT_EQ(DayStartText(QDate(2024, 2, 29)), "2024-02-29 00:00:00.000");
    EXPECT_EQ(DayEndText(QDate(2024, 2, 29)), "2024-02-29 23:59:59.999");
}

} // namespace
