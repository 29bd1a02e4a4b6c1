/*
 * Pins down the text form of a trend in both directions. ParseTrendBody reads sections and keys
 * into a TTrendRec, starting from defaults, and FormatTrendBody writes the record back in one
 * fixed order. Reading depends on order, because a series exists only after Count has made room
 * for it. Reading also trims, so a first round trip may change the text while later ones do not.
 * The last test covers the colour format on its own.
 */
#include "trends/TrendBody.h"
#include "base/Errors.h"
#include "trends/TrendColour.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Ends the last line with a break as well, so an empty string in the list stands for an empty
// line: "a" and "" give "a\r\n\r\n".
QString body(std::initializer_list<const char *> lines) {
    QStringList l;
    for (const char *s : lines)
        l << QString::fromUtf8(s);
    return l.join("\r\n") + "\r\n";
}

// An empty text is not an error. The two axes differ in their defaults: X is a date axis with
// maximum 0, Y a plain one with maximum 1000.
TEST(TrendBody, EmptyBodyGivesTheDefaults) {
    const TTrendRec t = ParseTrendBody(QString());
    EXPECT_EQ(t.color, 255u);
    EXPECT_TRUE(t.legend);
    EXPECT_TRUE(t.axisY.automatic && t.axisY.autoMax && t.axisY.autoMin);
    EXPECT_EQ(t.axisY.max, 1000);
    EXPECT_FALSE(t.axisY.isDateTime);
    EXPECT_TRUE(t.axisX.automatic);
    EXPECT_TRUE(t.axisX.isDateTime);
    EXPECT_EQ(t.axisX.max, 0);
    EXPECT_TRUE(t.series.isEmpty());
    EXPECT_TRUE(t.params.isEmpty());
}

TEST(TrendBody, ValueEncodings) {
    // Legend is on when its value reads as the number 1, so 01 and 1x count while 2 and true do
    // not. A colour is read from the left in pairs of digits and missing digits are 0: FF fills
    // the top pair and gives FF0000. Digits after the sixth are ignored, as in 00FF00AB.
    const struct {
        const char *line; // in [CHART]
        bool legend;
        TrendColour color;
    } cases[] = {
        {"Legend=true", false, 255},
        {"Legend= 1", true, 255},
        {"Legend=01", true, 255},
        {"Legend=2", false, 255},
        {"legend=1x", true, 255},
        {"Color=FF", true, 0xFF0000},
        {"Color=0000FF", true, 255},
        {"Color=ffffff", true, 0xFFFFFF},
        {"Color=00FF00AB", true, 0xFF00},
        {"Color=", true, 0},
        // a non-hex character repeats the digit to its right, 0 at a group's right end
        {"Color=0000FG", true, 0xF0},
        {"Color=00G0FF", true, 0x00FF},
        {"Color=Z1", true, 0x110000},
    };
    for (const auto &c : cases) {
        const TTrendRec t = ParseTrendBody(body({"[CHART]", c.line}));
        EXPECT_EQ(t.legend, c.legend) << c.line;
        EXPECT_EQ(t.color, c.color) << c.line;
    }
}

// Lines are trimmed before they are split at the first equals sign, so a blank at the end of a
// value is lost but one right after the sign is kept. Case does not matter in section names or
// keys, and the last of two equal keys wins. A key counts just within its section: a Title under
// AXE_Y leaves the chart's title alone.
TEST(TrendBody, SectionAndKeyCaseRules) {
    const struct {
        std::initializer_list<const char *> lines;
        const char *title;
    } cases[] = {
        {{"[chart]", "title=a"}, "a"},
        {{"[ CHART ]", "TITLE=a"}, "a"},
        {{"  [CHART]  ", "  Title=a  "}, "a"},
        {{"[CHART", "Title=a"}, ""},   // opens a section named CHAR
        {{"[CHART]", "Title =a"}, ""}, // key "TITLE " is not TITLE
        {{"[CHART]", "Title= a"}, " a"},
        {{"[CHART]", "Title=a=b"}, "a=b"},
        {{"[CHART]", "Title=a", "Title=b"}, "b"},
        {{"Title=a", "[AXE_Y]", "Title=b"}, ""},
        {{"[CHART]", "Title=a", "[OTHER]", "Title=b"}, "a"},
    };
    for (const auto &c : cases) {
        QStringList l;
        for (const char *s : c.lines)
            l << s;
        // Joined with a bare line feed, which the parser has to accept as well as the pair.
        EXPECT_EQ(ParseTrendBody(l.join("\n")).title, QString::fromUtf8(c.title))
            << l.join('|').toStdString();
    }
}

// Count=1 makes room for index 0 alone. Sections for index 0 that come earlier are dropped, and so
// are those for index 1, without an error.
TEST(TrendBody, SeriesNeedTheirCountFirst) {
    const TTrendRec t = ParseTrendBody(body({
        "[SQL_0]",
        "select lost",
        "[SERIES_0]",
        "Name=lost", // before Count: lost
        "[CHART]",
        "Count=1",
        "[SERIES_1]",
        "Name=beyond count",
        "[SERIES_0]",
        "Name=kept",
        "Color=0000FF",
        "Size=105",
        "[SQL_0]",
        "   select dt,",
        "",
        "   value from t",
        "[sql_0]",
        "where 1=1",
        "[SQL_1]",
        "select beyond",
    }));
    ASSERT_EQ(t.series.size(), 1);
    EXPECT_EQ(t.series[0].name, "kept");
    EXPECT_EQ(t.series[0].color, 255u);
    // SQL lines are trimmed and empty ones left out. The second section, spelled in lower case,
    // adds to the text instead of replacing it.
    EXPECT_EQ(t.series[0].sql, "select dt,\r\nvalue from t\r\nwhere 1=1\r\n");
    EXPECT_EQ(t.series[0].lineWidth(), 5);
    EXPECT_TRUE(t.series[0].stairs());
}

// The second Count enlarges the list from 2 to 3 without clearing it. The added series has colour
// 0, not the chart's default 255.
TEST(TrendBody, CountResizesKeepingExistingSeries) {
    const TTrendRec t =
        ParseTrendBody(body({"[CHART]", "Count=2", "[SERIES_1]", "Name=b", "[CHART]", "Count=3"}));
    ASSERT_EQ(t.series.size(), 3);
    EXPECT_EQ(t.series[1].name, "b");
    EXPECT_EQ(t.series[2].color, 0u);
}

// Codes from 100 up mean stairs, with the width being what exceeds 100: 105 is stairs of width 5.
// A negative code gives width 0.
TEST(TrendBody, SizeCodes) {
    const struct {
        qint32 size;
        int width;
        bool stairs;
    } cases[] = {{2, 2, false}, {102, 2, true}, {100, 0, false}, {105, 5, true}, {-3, 0, false}};
    for (const auto &c : cases) {
        TTrendSeriesRec s;
        s.size = c.size;
        EXPECT_EQ(s.lineWidth(), c.width) << c.size;
        EXPECT_EQ(s.stairs(), c.stairs) << c.size;
    }
}

// The type is part of the check: a huge count must end in the program's own Error, not in a failed
// allocation.
TEST(TrendBody, BadCountsFail) {
    EXPECT_THROW(ParseTrendBody(body({"[CHART]", "Count=-1"})), Error);
    EXPECT_THROW(ParseTrendBody(body({"[CHART]", "Count=2147483647"})), Error);
    EXPECT_EQ(ParseTrendBody(body({"[CHART]", "Count=-1x"})).series.size(), 1); // "-1x" reads 1
}

// Unlike in SQL, an empty line between parameters is kept, while those at the end are dropped. A
// line that begins with a bracket opens a section, so its text is lost.
TEST(TrendBody, ParamsKeepEmptyLinesAndLoseBracketLines) {
    const TTrendRec t = ParseTrendBody(body(
        {"[PARAMS]", "TREND_NAVIGATOR DT {heigth=35}", "", "  EDIT X {a}  ", "", "", "[x] lost"}));
    EXPECT_EQ(t.params, "TREND_NAVIGATOR DT {heigth=35}\r\n\r\nEDIT X {a}\r\n");
}

TEST(TrendBody, FormatWritesTheFixedOrder) {
    TTrendRec t;
    t.title = "T";
    t.color = 0xFFFFFF;
    t.axisY.min = -5;
    TTrendSeriesRec s;
    s.name = "S";
    s.color = 0x1234567;
    s.size = 102;
    // A lone carriage return, a lone line feed and the pair each count as one line break and are
    // written as the pair.
    s.sql = "select 1\rfrom a\nwhere b\r\n";
    t.series << s;
    t.params = "EDIT X {Y}";
    EXPECT_EQ(FormatTrendBody(t), body({"[CHART]",
                                        "Title=T",
                                        "Footer=",
                                        "Color=FFFFFF",
                                        "Legend=1",
                                        "Count=1",
                                        "",
                                        "[AXE_Y]",
                                        "Automatic=1",
                                        "AutoMax=1",
                                        "AutoMin=1",
                                        "Max=1000",
                                        "Min=-5",
                                        "Title=",
                                        "IsDatetime=0",
                                        "",
                                        "[AXE_X]",
                                        "Automatic=1",
                                        "AutoMax=1",
                                        "AutoMin=1",
                                        "Max=0",
                                        "Min=0",
                                        "Title=",
                                        "IsDatetime=1",
                                        "",
                                        "[SERIES_0]",
                                        "Name=S",
                                        "Color=1234567",
                                        "Size=102",
                                        "",
                                        "[SQL_0]",
                                        "select 1",
                                        "from a",
                                        "where b",
                                        "",
                                        "[PARAMS]",
                                        "EDIT X {Y}",
                                        ""}));
}

TEST(TrendBody, WriteReadCycleKeepsFieldsButTrims) {
    TTrendRec t;
    t.title = "Заголовок ";
    t.footer = " низ";
    t.color = 0x00AB12;
    t.legend = false;
    // The order is automatic, autoMax, autoMin, max, min, title, isDateTime. Both axes get values
    // unlike their defaults, so a field that was not written would show.
    t.axisY = {false, true, false, -100, -200, "Y", true};
    t.axisX = {true, false, true, 7, 3, "X", false};
    TTrendSeriesRec s;
    s.name = "a";
    s.color = 0xFF;
    s.size = 3;
    s.sql = "  select 1\r\n\r\n   from t  \r\n";
    // The second series is left empty to show that it keeps its place and that its SQL stays
    // empty.
    t.series << s << TTrendSeriesRec{};
    t.params = "EDIT A {X}  \r\nEDIT B {Y}\r\n";

    const TTrendRec back = ParseTrendBody(FormatTrendBody(t));
    EXPECT_EQ(back.title, "Заголовок");
    EXPECT_EQ(back.footer, " низ");
    EXPECT_EQ(back.color, t.color);
    EXPECT_EQ(back.legend, false);
    EXPECT_EQ(back.axisY.automatic, false);
    EXPECT_EQ(back.axisY.max, -100);
    EXPECT_EQ(back.axisY.min, -200);
    EXPECT_EQ(back.axisY.isDateTime, true);
    EXPECT_EQ(back.axisX.autoMax, false);
    EXPECT_EQ(back.axisX.max, 7);
    EXPECT_EQ(back.axisX.title, "X");
    ASSERT_EQ(back.series.size(), 2);
    EXPECT_EQ(back.series[0].sql, "select 1\r\nfrom t\r\n");
    EXPECT_EQ(back.series[0].size, 3);
    EXPECT_EQ(back.series[1].sql, "");
    EXPECT_EQ(back.params, "EDIT A {X}\r\nEDIT B {Y}\r\n");
    // Once trimmed, the text is stable: reading and writing it again changes nothing, so saving an
    // unedited trend leaves its body as it was.
    EXPECT_EQ(FormatTrendBody(back), FormatTrendBody(ParseTrendBody(FormatTrendBody(back))));
}

TEST(TrendBody, NewTrendTemplateParses) {
    const QString text = NewTrendBody();
    // Pins the template's length, so a line added or lost shows here.
    EXPECT_EQ(text.count("\r\n"), 37);
    const TTrendRec t = ParseTrendBody(text);
    EXPECT_EQ(t.title, "Прозводительность, кг/ч");
    EXPECT_EQ(t.color, 0xFFFFFFu);
    EXPECT_FALSE(t.axisY.automatic);
    EXPECT_EQ(t.axisY.max, 10000);
    ASSERT_EQ(t.series.size(), 1);
    EXPECT_EQ(t.series[0].color, 255u);
    EXPECT_EQ(t.series[0].size, 2);
    // The quotes, braces and @DT must pass the parser untouched.
    EXPECT_TRUE(t.series[0].sql.contains("dt>='{copy('@DT',1,19)}' and\r\n"));
    EXPECT_EQ(t.params, "TREND_NAVIGATOR DT {heigth=35}\r\n");
}

TEST(TrendColour, FormatsSixUpperCaseDigitsAtLeast) {
    EXPECT_EQ(FormatTrendColour(255), "0000FF");
    EXPECT_EQ(FormatTrendColour(0xabcdef), "ABCDEF");
    // Six digits are the least, not the limit: a larger number is written in full. As reading
    // stops after six digits, the round trip below holds for colours up to FFFFFF.
    EXPECT_EQ(FormatTrendColour(0x1000000), "1000000");
    EXPECT_EQ(ReadTrendColour(FormatTrendColour(0x0A0B0C)), 0x0A0B0Cu);
}

} // namespace
