#include "sqltext/ExpandSql.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(ExpandSqlText, Cases) {
    const struct {
        ParamValues params;
        const char *sql;
        const char *expanded;
    } cases[] = {
        {{{"DT", "5"}}, "a=@dt", "a=5 "},
        {{{" dt ", "5"}}, "a=@DT and b=@Dt", "a=5 and b=5 "},
        {{}, "{copy('abcdef',2,3)}", "bcd "},
        // the plain substring match: D comes first and takes the start of @DT
        {{{"D", "1"}, {"DT", "2"}}, "@DT @D", "1T 1 "},
        {{{"DT", "2"}, {"D", "1"}}, "@DT @D", "2 1 "},
        {{{"ДАТА", "x"}}, "@дата", "x "},
        {{{"DT", "2024.01.15 08:00:00 - 2024.01.16 08:00:00"}},
         "dt>='{copy('@DT',1,19)}' and dt<='{copy('@DT',23,19)}'",
         "dt>='2024.01.15 08:00:00' and dt<='2024.01.16 08:00:00' "},
        {{}, "x={1+} y={2*3}", "x=(error: 1+) y=6 "},
        {{}, "{unknown}|{}", "| "},
        // a later parameter also expands inside an earlier one's value
        {{{"A", "@B"}, {"B", "b"}}, "@A", "b "},
        // values and results are not searched again: no loop
        {{{"A", "@A@a"}}, "[@A]", "[@A@a] "},
        {{}, "{copy('a{1',2,2)}}", "{1} "},
        // "}" before the first "{" stays; each "{" pairs with the first "}" after it
        {{}, "a } b {1+1} c", "a } b 2 c "},
        {{}, "{ {1} }", "(error:  {1) } "},
        {{}, "open { only", "open { only "},
        {{{"", "x"}}, "a@b", "a@b "},
        {{}, "", " "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExpandSqlText(c.params, QString::fromUtf8(c.sql)), QString::fromUtf8(c.expanded))
            << c.sql;
}

} // namespace
