/*
 * Runs the gravoltctl commands that evaluate, expand or normalise the plant's text notations and
 * compares what they print. A table of cases feeds one parameterised test: a run that should
 * succeed must match its output to the last character, while a run that should fail must give its
 * exit code and some text on stderr. The trend body has its own test, because its input is bytes
 * sent through stdin.
 */
#include "tests/gravoltctl/RunGravoltctl.h"

#include <gtest/gtest.h>

namespace {

// One command line with its expected result. `out` is compared only when exitCode is 0, so failing
// cases leave it empty.
struct Case {
    const char *what;
    QStringList args;
    int exitCode;
    QString out;
};

class NotationCommands : public testing::TestWithParam<Case> {};

TEST_P(NotationCommands, PrintWhatAnAdministratorExpects) {
    const Case &c = GetParam();
    const CommandRun r = gravoltctl(c.args);
    // A run that crashed or was killed comes back as -1, which matches no case of the table.
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\nstderr: " << r.err.toStdString();
    if (c.exitCode == 0)
        EXPECT_EQ(r.out, c.out) << c.what;
    else
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << c.what << ": a failure must say why";
}

// Cases are named by their position, so inserting one renumbers those after it. In the timetable
// case 31 January 2025 is a Friday: at 09:00 the 08:00 slot has passed, 17:00 is still due, and
// the weekend is skipped to Monday 3 February.
INSTANTIATE_TEST_SUITE_P(
    Table, NotationCommands,
    testing::Values(
        Case{"text plus number", {"eval", "'2'+3"}, 0, "5\n"},
        Case{"Cyrillic text functions", {"eval", "UPPERCASE(COPY('весы', 1, 3))"}, 0, "ВЕС\n"},
        Case{"broken expression", {"eval", "1/"}, 1, {}},
        Case{"parameters in order, one blank appended",
             {"expand-sql", "--param", "IDM=5", "--param", "NAME=Весы",
              "select * from stat where idm=@idm and n='@name' and x={1+2} "},
             0,
             "select * from stat where idm=5 and n='Весы' and x=3  \n"},
        Case{"weekday timetable walks forward",
             {"next-due", "w 1 2 3 4 5/800 1700;", "2025.01.31 09:00:00", "3"},
             0,
             "2025.01.31 17:00:00\n2025.02.03 08:00:00\n2025.02.03 17:00:00\n"},
        Case{"bad start time", {"next-due", "e /800;", "31.01.2025"}, 2, {}}),
    [](const testing::TestParamInfo<Case> &info) { return std::to_string(info.index); });

TEST(TrendBodyCommand, ReadsWindows1251AndPrintsTheNormalForm) {
    // Lower-case keys, a series section and blank SQL lines: the writer's form upper-cases
    // nothing in values, drops the blank lines and keeps the Cyrillic title.
    const QByteArray body = "[chart]\r\ncount=1\r\ntitle=\xC2\xFB\xF5\xEE\xE4\r\n"
                            "[SQL_0]\r\n  select 1  \r\n\r\n";
    // The "-" stands in place of a file name; the body arrives through stdin.
    const CommandRun r = gravoltctl({"trend-body", "-"}, body);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Title=Выход\n") || r.out.contains("Title=Выход\r\n"))
        << r.out.toStdString();
    // The key went in as "count" and comes out as "Count".
    EXPECT_TRUE(r.out.contains("Count=1")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("select 1")) << r.out.toStdString();
}

} // namespace
