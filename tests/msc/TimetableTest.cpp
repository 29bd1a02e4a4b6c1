/*
 * Pins how a stored timetable text is read and how the next due moment is found from it. An entry
 * is a kind letter, days, a slash, times and a semicolon. ParseTimetable turns entries into
 * numbers, dates and times and stops at the first fault, while MatchTimetable still lists entries
 * whose dates cannot exist. NextOccurrence gives the earliest due moment strictly after the one
 * passed in, so feeding its result back walks through the due times in order.
 */
#include "msc/Timetable.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// A stamp that does not fit the format gives an invalid QDateTime rather than an error, so the
// case texts need the full form with seconds.
QDateTime at(const char *stamp) {
    return QDateTime::fromString(QString::fromLatin1(stamp), "yyyy.MM.dd hh:mm:ss");
}

QString stamp(const QDateTime &moment) { return moment.toString("yyyy.MM.dd hh:mm:ss"); }

TEST(NextOccurrence, Cases) {
    // A due time equal to the starting moment does not count: Monday 09:00 moves on to the next
    // Monday. Month days are counted on from the 1st, so day 30 in February 2023 is 1 February
    // plus 29 days, 2 March. With nothing due, the answer is the starting moment plus 36500 days,
    // which also covers empty text, unreadable text and a capital E.
    const struct {
        const char *timetable, *from, *next;
    } cases[] = {
        // 2024.01.15 is a Monday
        {"w 1/900;", "2024.01.15 09:00:00", "2024.01.22 09:00:00"},
        {"w 1/900;", "2024.01.15 08:59:00", "2024.01.15 09:00:00"},
        {"w 1/900;", "2024.01.15 08:59:59", "2024.01.15 09:00:00"},
        {"w 7/900;", "2024.01.14 08:00:00", "2024.01.14 09:00:00"}, // Sunday itself
        {"w 7/900;", "2024.01.14 10:00:00", "2024.01.21 09:00:00"},
        {"w 3/1000;", "2024.12.30 12:00:00", "2025.01.01 10:00:00"}, // across the year end
        {"m 31/800;", "2024.06.10 00:00:00", "2024.07.01 08:00:00"}, // 31 June is 1 July
        {"m 31/800;", "2024.07.10 00:00:00", "2024.07.31 08:00:00"},
        {"m 31/800;", "2024.07.31 08:00:00", "2024.08.31 08:00:00"},
        {"m 1/800;", "2024.07.02 00:00:00", "2024.08.01 08:00:00"},
        {"m 31/800;", "2024.12.31 09:00:00", "2025.01.31 08:00:00"},
        {"m 29/800;", "2024.02.10 00:00:00", "2024.02.29 08:00:00"}, // leap year
        {"m 29/800;", "2023.02.10 00:00:00", "2023.03.01 08:00:00"}, // 29 February is 1 March
        {"m 30/800;", "2023.02.28 09:00:00", "2023.03.02 08:00:00"},
        {"d 20240229/730;", "2024.01.01 00:00:00", "2024.02.29 07:30:00"},
        {"d 20160711/730;", "2016.07.11 07:30:00", "2116.06.17 07:30:00"}, // none: +36500 days
        {"e /2330;", "2024.01.15 23:45:00", "2024.01.16 23:30:00"},
        {"e /2330;", "2024.12.31 23:45:00", "2025.01.01 23:30:00"},
        {"e /0000;", "2024.02.28 00:00:00", "2024.02.29 00:00:00"},
        {"e /1200 800;w 1 2/730;", "2024.01.15 07:00:00", "2024.01.15 07:30:00"},
        {"", "2024.01.15 07:00:00", "2123.12.22 07:00:00"},
        {"garbage", "2024.01.15 07:00:00", "2123.12.22 07:00:00"},
        // the first unreadable piece ends the parse: 13:00 is never read
        {"e /1200;e /2400;e /1300;", "2024.01.15 12:30:00", "2024.01.16 12:00:00"},
        {"E /1200;", "2024.01.15 07:00:00", "2123.12.22 07:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stamp(NextOccurrence(QString::fromLatin1(c.timetable), at(c.from))),
                  QString::fromLatin1(c.next))
            << c.timetable << " from " << c.from;
}

TEST(NextOccurrence, RepeatedCallsWalkThroughTheDueTimesInOrder) {
    // Friday 2024.01.19 afternoon, over the weekend.
    const QString timetable = "w 1 2 3 4 5/800 1700;e /1200;d 20240120/730;";
    // Friday noon is itself due by the daily entry, yet the walk begins at 17:00 because the
    // search is strict.
    QDateTime t = at("2024.01.19 12:00:00");
    QStringList walk;
    for (int i = 0; i < 7; ++i) {
        // The result becomes the next starting point; if an answer could equal its input, the list
        // would fill with one repeated moment.
        t = NextOccurrence(timetable, t);
        walk << stamp(t);
    }
    EXPECT_EQ(walk,
              QStringList({"2024.01.19 17:00:00", "2024.01.20 07:30:00", "2024.01.20 12:00:00",
                           "2024.01.21 12:00:00", "2024.01.22 08:00:00", "2024.01.22 12:00:00",
                           "2024.01.22 17:00:00"}));
}

TEST(ParseTimetable, EntriesAndTheirPieces) {
    const auto entries =
        ParseTimetable("  w 1 2 3 4 5/800 1700;e /1200;d 20160711/730;m  1 31 /0 930 ;");
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].kind, u'w');
    // The blank after the kind letter is not part of daysText.
    EXPECT_EQ(entries[0].daysText, "1 2 3 4 5");
    EXPECT_EQ(entries[0].days, QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(entries[0].times, QList<QTime>({QTime(8, 0), QTime(17, 0)}));
    EXPECT_TRUE(entries[1].days.isEmpty());
    // Kind d fills dates with full dates, where w and m fill days with numbers.
    EXPECT_EQ(entries[2].dates, QList<QDate>({QDate(2016, 7, 11)}));
    EXPECT_EQ(entries[2].times, QList<QTime>({QTime(7, 30)}));
    EXPECT_EQ(entries[3].days, QList<int>({1, 31}));
    // timesText keeps the raw text up to the semicolon, trailing blank included, even though no
    // time could be read from it.
    EXPECT_EQ(entries[3].timesText, "0 930 ");
    EXPECT_TRUE(entries[3].times.isEmpty()); // "0" is no time: the parse ends there
}

TEST(ParseTimetable, FaultsKeepWhatWasReadBefore) {
    const auto entries = ParseTimetable("e /800 99 1000;w 1/800;");
    ASSERT_EQ(entries.size(), 1);
    // 99 is no time, so the 1000 after it and the whole w entry are lost, while the 8:00 already
    // read stays.
    EXPECT_EQ(entries[0].times, QList<QTime>({QTime(8, 0)}));
    EXPECT_EQ(ParseTimetable("d 20230229/800;e /900;").size(), 1);
    EXPECT_EQ(MatchTimetable("d 20230229/800;e /900;").size(), 2); // the page still lists both
}

TEST(Timetable, KindNamesAndStoredText) {
    EXPECT_EQ(TimetableKindName(u'e'), "Ежедневно");
    EXPECT_EQ(TimetableKindName(u'w'), "Еженедельно");
    EXPECT_EQ(TimetableKindName(u'm'), "Ежемесячно");
    EXPECT_EQ(TimetableKindName(u'd'), "По датам");
    const QString text = "w 1 2 3 4 5/800 1700;e /1200;d 20160711/730;";
    // Formatting the matched entries gives the stored text back character by character, separators
    // included.
    EXPECT_EQ(FormatTimetable(MatchTimetable(text)), text);
}

} // namespace
