/*
 * Checks that RoundTimeTicks puts its labels on round times of the local clock, inside the range
 * with both ends included, and fits step and label form to the range's length. The first test
 * compares exact labels for ranges from under a minute to several years; the second checks just
 * the number of ticks, over lengths from about a minute and a half to more than a century.
 */
#include "trends/TrendTimeTicks.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// The text has no zone, so it is read as local time, the same clock the labels use; the expected
// labels hold in any time zone.
double at(const char *text) {
    return double(QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd hh:mm:ss")
                      .toMSecsSinceEpoch());
}

TEST(TrendTimeTicks, LabelsSitOnRoundTimesOfTheLocalClock) {
    // The 47-second range steps by ten seconds and shows them, 4 min 40 s steps by minutes, six
    // days by dates, nearly six months by months, and more than five years by years. An empty or
    // reversed range has no ticks, even when its one moment is round.
    const struct {
        const char *from, *to;
        QStringList labels;
    } cases[] = {
        // A navigator's six hours, padded: whole hours inside.
        {"2025-03-02 17:42:48",
         "2025-03-02 23:57:12",
         {"18:00", "19:00", "20:00", "21:00", "22:00", "23:00"}},
        {"2025-03-02 10:00:03",
         "2025-03-02 10:00:50",
         {"10:00:10", "10:00:20", "10:00:30", "10:00:40", "10:00:50"}},
        {"2025-03-02 09:58:30",
         "2025-03-02 10:03:10",
         {"09:59", "10:00", "10:01", "10:02", "10:03"}},
        // A day and a little more: the date comes with the time.
        {"2025-03-01 23:31:00",
         "2025-03-03 00:29:00",
         {"02.03 00:00", "02.03 06:00", "02.03 12:00", "02.03 18:00", "03.03 00:00"}},
        {"2025-02-24 12:00:00",
         "2025-03-02 12:00:00",
         {"25.02.2025", "26.02.2025", "27.02.2025", "28.02.2025", "01.03.2025", "02.03.2025"}},
        {"2024-11-20 00:00:00",
         "2025-05-10 00:00:00",
         {"12.2024", "01.2025", "02.2025", "03.2025", "04.2025", "05.2025"}},
        {"2019-06-01 00:00:00",
         "2025-03-02 00:00:00",
         {"2020", "2021", "2022", "2023", "2024", "2025"}},
        {"2025-03-02 10:00:00", "2025-03-02 10:00:00", {}},
        {"2025-03-02 11:00:00", "2025-03-02 10:00:00", {}},
    };
    for (const auto &c : cases) {
        QStringList labels;
        for (const TimeTick &tick : RoundTimeTicks(at(c.from), at(c.to))) {
            labels << tick.label;
            // An end that is itself round is labelled, as 10:00:50 is in the second case.
            EXPECT_GE(tick.msecs, at(c.from));
            EXPECT_LE(tick.msecs, at(c.to));
        }
        EXPECT_EQ(labels, c.labels)
            << c.from << " .. " << c.to << ": " << labels.join('|').toStdString();
    }
}

TEST(TrendTimeTicks, AWideRangeKeepsToAboutTheWantedCount) {
    for (const double days : {0.001, 0.3, 3.0, 40.0, 400.0, 4000.0, 40000.0}) {
        // An uneven start, so the first tick does not fall on the edge by chance.
        const double from = at("2025-03-02 10:17:23");
        const auto ticks = RoundTimeTicks(from, from + days * 86400000.0);
        // Two ticks are the fewest that show a scale; seven is the upper limit for each length
        // tried.
        EXPECT_GE(ticks.size(), 2u) << days;
        EXPECT_LE(ticks.size(), 7u) << days;
    }
}

} // namespace
