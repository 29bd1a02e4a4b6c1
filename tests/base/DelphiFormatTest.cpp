/*
 * Checks the conversion of dates, integers and floats to and from text under Delphi-style rules.
 * One table of pattern, moment and text serves both directions: formatting has to give the text,
 * and parsing that text and formatting the result has to give it again. Other tables hold input
 * that must be refused, which the parsers answer with an empty result instead of a substitute
 * value. Patterns and texts with Cyrillic letters are UTF-8 literals, so they pass through
 * QString::fromUtf8 first.
 */
#include "base/DelphiFormat.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Sunday 5 December 2021, 07:04:09.045
const QDateTime kMorning(QDate(2021, 12, 5), QTime(7, 4, 9, 45));
// A Monday with a one-digit day and month and an hour past noon, so rows can show zero padding,
// the weekday name and the 12-hour clock (19:30 as 7:30 pm).
const QDateTime kEvening(QDate(2021, 3, 1), QTime(19, 30, 0));

struct FormatCase {
    const char *pattern;
    QDateTime value;
    const char *text;
};

// Date letters work in either case, and m after an hour field means minutes: "dd.MM.yyyy  hh:mm"
// gives month 12 first and minute 04 last. A full month name takes the genitive after a day ("1
// марта") and the nominative without one ("Март 2021"). Text in single or double quotes is copied
// as it stands, so 'mm' stays mm.
const FormatCase kFormatCases[] = {
    {"yyyy.mm.dd hh:nn:ss", kMorning, "2021.12.05 07:04:09"},
    {"dd.MM.yyyy  hh:mm", kMorning, "05.12.2021  07:04"}, // mm after hh is minutes
    {"yyyymmddhhnnss", kMorning, "20211205070409"},
    {"d MMMM yyyy 'г.'", kMorning, "5 декабря 2021 г."},
    {"yyyy-MM-dd", kMorning, "2021-12-05"},
    {"hh:nn", kEvening, "19:30"},
    {"dd.mm.yyyy", kEvening, "01.03.2021"},
    {"d.m.yy h:n:s", kMorning, "5.12.21 7:4:9"},
    {"mmmm yyyy", kEvening, "Март 2021"},
    {"dd mmm", kEvening, "01 мар"},
    {"dddd, d mmmm yyyy", kEvening, "понедельник, 1 марта 2021"},
    {"ddd dd.mm.yyyy", kMorning, "Вс 05.12.2021"},
    {"hh:nn:ss.zzz", kMorning, "07:04:09.045"},
    {"h:nn am/pm", kEvening, "7:30 pm"},
    {"hh:nn AM/PM", kMorning, "07:04 AM"},
    {"h a/p", QDateTime(QDate(2021, 1, 1), QTime(0, 15)), "12 a"},
    {"\"Смена\" hh 'mm'", kEvening, "Смена 19 mm"},
    {"c", kMorning, "05.12.2021 07:04:09"},
};

} // namespace

TEST(DelphiFormat, FormatsPatterns) {
    for (const FormatCase &c : kFormatCases) {
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.text))
            << c.pattern;
    }
}

TEST(DelphiFormat, InvalidValueFormatsEmpty) {
    EXPECT_EQ(FormatDateTime("d mmmm yyyy dddd", QDateTime()), "");
}

// Compares texts, not moments: "19:30" under hh:nn parses to 30 December 1899, which is not the
// date of kEvening, yet it formats to "19:30" again.
TEST(DelphiFormat, ParsesWhatItFormats) {
    for (const FormatCase &c : kFormatCases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        const auto parsed = ParseDateTime(pattern, QString::fromUtf8(c.text));
        // Has to stop the test here, because the line below dereferences the result.
        ASSERT_TRUE(parsed) << c.pattern;
        // Fields the pattern leaves out may differ; formatting again must not.
        EXPECT_EQ(FormatDateTime(pattern, *parsed), QString::fromUtf8(c.text)) << c.pattern;
    }
    // With no separators the fields are cut by width alone: four digits for the year, then five
    // pairs.
    EXPECT_EQ(ParseDateTime("yyyymmddhhnnss", "20211205070409"),
              QDateTime(QDate(2021, 12, 5), QTime(7, 4, 9)));
    EXPECT_EQ(ParseDateTime("d MMMM yyyy 'г.'", QString::fromUtf8("5 декабря 2021 г.")),
              QDateTime(QDate(2021, 12, 5), QTime(0, 0)));
}

TEST(DelphiFormat, ParseFillsMissingFields) {
    // A time without a date falls on 30 December 1899, day zero of Delphi's TDateTime. A missing
    // day becomes the first of the month and a missing time midnight.
    EXPECT_EQ(ParseDateTime("hh:nn", "19:30"), QDateTime(QDate(1899, 12, 30), QTime(19, 30)));
    EXPECT_EQ(ParseDateTime("mm.yyyy", "03.2021"), QDateTime(QDate(2021, 3, 1), QTime(0, 0)));
    EXPECT_EQ(ParseDateTime("dd.mm.yy", " 01.03.21 "), QDateTime(QDate(2021, 3, 1), QTime(0, 0)));
    // Two-digit years are placed in a century: 21 above becomes 2021, while 99 becomes 1999.
    EXPECT_EQ(ParseDateTime("dd.mm.yy", "01.03.99")->date().year(), 1999);
    // 12 AM is hour 0 of the 12-hour clock, so this is five minutes past midnight.
    EXPECT_EQ(ParseDateTime("h:n am/pm", "12:05 AM"), QDateTime(QDate(1899, 12, 30), QTime(0, 5)));
}

TEST(DelphiFormat, ParseRejectsWhatDoesNotFit) {
    const struct {
        const char *pattern, *text;
    } cases[] = {
        {"dd.mm.yyyy", "31.02.2021"},       // no such day
        {"dd.mm.yyyy", "1.03.2021"},        // padded field needs both digits
        {"dd.mm.yyyy", "01.03.2021 x"},     // trailing text
        {"dd.mm.yyyy", "01-03-2021"},       // other separator
        {"hh:nn", "24:00"},                 //
        {"hh:nn", "12:60"},                 //
        {"yyyymmdd", "2021120"},            //
        {"yyyy", ""},                       //
        {"h am/pm", "13 pm"},               //
        {"d mmmm yyyy", "5 Decembre 2021"}, //
    };
    for (const auto &c : cases)
        EXPECT_FALSE(ParseDateTime(c.pattern, c.text)) << c.pattern << " / " << c.text;
}

// Outer spaces and a sign are accepted, and $ or 0x starts a hexadecimal number with the sign
// before the prefix, so "-$10" is -16. The smallest qint64 still fits, while one past the largest
// gives no value instead of wrapping round.
TEST(DelphiFormat, ParsesIntegers) {
    const struct {
        const char *text;
        std::optional<qint64> value;
    } cases[] = {
        {"42", 42},
        {"  -17 ", -17},
        {"+5", 5},
        {"$1F", 31},
        {"$ff", 255},
        {"-$10", -16},
        {"0x1F", 31},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"1F", std::nullopt},
        {"1 2", std::nullopt},
        {"1.0", std::nullopt},
        {"\xd9\xa3", std::nullopt}, // an Arabic-Indic digit is no decimal digit here
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseInteger(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(DelphiFormat, ParsesFloatsWithPointWhateverTheLocale) {
    // Russian writes a decimal comma, so a parser that followed the default locale would take
    // "2,5" and refuse "2.5".
    QLocale::setDefault(QLocale(QLocale::Russian));
    const struct {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"2.5", 2.5},
        {" -0.125 ", -0.125},
        {"+3", 3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"1.5E-2", 0.015},
        {"2,5", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseFloat(c.text), c.value) << c.text;
    // The default locale belongs to the whole process, so it is set to C for the tests that
    // follow. The checks above are EXPECTs, which do not leave the function early and skip this.
    QLocale::setDefault(QLocale::c());
}

// -1 asks for the shortest digits that read back as the same double; 0 or more fixes the number of
// decimals. Fixed rounding takes halves away from zero (-2.5 to -3) and starts from the shortest
// decimal, so 1.005 gives 1.01 although its double lies just below. A result of zero carries no
// minus sign.
TEST(DelphiFormat, FormatsFloats) {
    const struct {
        double value;
        int decimals;
        const char *text;
    } cases[] = {
        {0.1, -1, "0.1"},
        {2.5, -1, "2.5"},
        {100, -1, "100"},
        {-0.0, -1, "0"},
        {1234567890123.5, -1, "1234567890123.5"},
        {1e20, -1, "1E20"},
        {-1.5e-7, -1, "-1.5E-7"},
        {0.1 + 0.2, -1, "0.30000000000000004"},
        {2.675, 2, "2.68"}, // rounds the decimal the user sees, not the binary neighbour
        {1.005, 2, "1.01"},
        {-2.5, 0, "-3"},
        {9.995, 2, "10.00"},
        {-0.001, 2, "0.00"},
        {3, 3, "3.000"},
        {std::nan(""), -1, "NAN"},
        {-std::numeric_limits<double>::infinity(), -1, "-INF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(c.value, c.decimals), c.text) << c.text;
    // 5e-324 is the smallest positive double, where few significant bits are left.
    for (double v : {0.1, 1.0 / 3, 123456.789, 6.02214076e23, 5e-324}) // shortest reads back
        EXPECT_EQ(ParseFloat(FormatFloat(v)), v) << v;
}

TEST(DelphiFormat, ShortDateTimeText) {
    EXPECT_EQ(ShortDateTimeText(kMorning), "05.12.2021 07:04:09");
}
