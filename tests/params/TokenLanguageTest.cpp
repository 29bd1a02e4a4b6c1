/*
 * Pins down the small text language of report parameters: a line is split into keyword, name and
 * token text, and the token text is then consumed group by group. TokenText is stateful, since
 * each successful take shortens what remains, so the order of the takes in a test matters. The
 * remaining tests cover the name of the state file and the conversion between a whole parameter
 * list and its rows.
 */
#include "params/ParamLine.h"
#include "params/ParamListText.h"
#include "params/ParamStateFile.h"
#include "params/TokenText.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

// Outer blanks are trimmed and the keyword keeps its case. Only the first two blanks separate, so
// a doubled one yields an empty name or a token text with a leading blank.
TEST(ParamLine, SplitsAtExactlyOneBlankEach) {
    const struct {
        const char *line;
        const char *keyword, *name, *tokens;
    } cases[] = {
        {"EDIT PRM {LABEL=Имя}", "EDIT", "PRM", "{LABEL=Имя}"},
        {"  edit PRM {LABEL=a} {X=5}  ", "edit", "PRM", "{LABEL=a} {X=5}"},
        // a doubled blank: empty name, the token text starts with the name
        {"EDIT  PRM {LABEL=a}", "EDIT", "", "PRM {LABEL=a}"},
        {"EDIT PRM  {LABEL=a}", "EDIT", "PRM", " {LABEL=a}"},
        // no second blank: the whole line is the token text
        {"EDIT PRM", "EDIT", "", "EDIT PRM"},
        {"TEST", "TEST", "", "TEST"},
        {"", "", "", ""},
    };
    for (const auto &c : cases) {
        const ParamLine p = SplitParamLine(QString::fromUtf8(c.line));
        EXPECT_EQ(p.keyword, QString::fromUtf8(c.keyword)) << c.line;
        EXPECT_EQ(p.name, QString::fromUtf8(c.name)) << c.line;
        EXPECT_EQ(p.tokens, QString::fromUtf8(c.tokens)) << c.line;
    }
}

// The token text here is "PRM {LABEL=a}"; the take skips the stray name in front of the group.
TEST(TokenText, DoubledBlankLineStillFindsItsLabel) {
    TokenText t(SplitParamLine("EDIT  PRM {LABEL=a}").tokens);
    const auto label = t.TakeToken("label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "a");
}

TEST(TokenText, FirstMatchWinsAndRepeatedKeysComeInOrder) {
    TokenText t("{label=a}{LABEL=b}");
    EXPECT_EQ(t.TakeToken("LABEL")->text, "a");
    EXPECT_EQ(t.TakeToken("Label")->text, "b");
    EXPECT_FALSE(t.TakeToken("LABEL"));

    // A kind that loops (a combo box's items) takes every occurrence, others stay.
    TokenText items("{ADD=one} {X=3} junk {add = two } {ADD=}");
    // The loop has to test for a token, not for text, as {ADD=} is a valid token with an empty
    // value.
    QStringList taken;
    while (const auto item = items.TakeToken("add"))
        taken << item->text;
    EXPECT_EQ(taken, QStringList({"one", " two ", ""}));
    EXPECT_EQ(items.remaining(), "{X=3}"); // text before a taken group goes with it
}

// The value starts after the first equals sign and keeps its blanks, so {SQL=a=b} gives "a=b". A
// group without the sign is its own trimmed value. A leading $ marks hexadecimal, and a group
// missing either brace is not found.
TEST(TokenText, KeysValuesAndIntegers) {
    const struct {
        const char *text, *key;
        bool found;
        const char *value;
        std::optional<qint64> integer;
    } cases[] = {
        {"{HIDE}", "hide", true, "HIDE", std::nullopt},
        {"{ HIDE }", "HIDE", true, "HIDE", std::nullopt},
        {"{COLOR=$FF0000}", "color", true, "$FF0000", 0xFF0000},
        {"{X=-12}", "X", true, "-12", -12},
        {"{font.size=abc}", "FONT.SIZE", true, "abc", std::nullopt},
        {"{SQL=a=b}", "sql", true, "a=b", std::nullopt},
        {"{LABEL= a }", "label", true, " a ", std::nullopt},
        {"{a{b}", "a{b", true, "a{b", std::nullopt},
        {"{X=1", "X", false, "", std::nullopt},
        {"X=1}", "X", false, "", std::nullopt},
        {"{Y=1}", "X", false, "", std::nullopt},
        {"", "X", false, "", std::nullopt},
    };
    for (const auto &c : cases) {
        TokenText t(QString::fromUtf8(c.text));
        const auto token = t.TakeToken(QString::fromUtf8(c.key));
        // Fatal on a mismatch, because the lines below dereference the token.
        ASSERT_EQ(token.has_value(), c.found) << c.text;
        if (!token)
            continue;
        EXPECT_EQ(token->text, QString::fromUtf8(c.value)) << c.text;
        EXPECT_EQ(token->integer, c.integer) << c.text;
    }
}

// Taking B cuts " text {B=2}" and leaves {A=1}, since the cut starts after the previous group's
// closing brace.
TEST(TokenText, TakingRemovesTheTextBeforeTheGroupAndTrims) {
    TokenText t("  {A=1} text {B=2} tail {C=3}  ");
    EXPECT_EQ(t.TakeToken("B")->text, "2");
    EXPECT_EQ(t.remaining(), "{A=1} tail {C=3}");
    EXPECT_EQ(t.TakeToken("C")->text, "3");
    EXPECT_EQ(t.remaining(), "{A=1}");
}

// The id is padded with zeros to ten digits, so 12 becomes 0000000012.
TEST(ParamStateFile, TenDigitIdUnderTempFiles) {
    EXPECT_TRUE(ParamStateFileName(12).endsWith("/TempFiles/r0000000012.tmp"));
    EXPECT_TRUE(ParamStateFileName(0).endsWith("/TempFiles/r0000000000.tmp"));
}

TEST(ParamListText, RowsAndTokenLinesRoundTrip) {
    // Mixed line ends and an empty line: the four lines give three rows, and writing them back
    // ends each with CR LF.
    const QList<ParamLine> rows =
        ParamRows("EDIT A {LABEL=a}\n\n  COMBOBOX B {ADD=x}{ADD=y}  \r\nTEST T x {CAPTION=c} y");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(ParamRowsText(rows), "EDIT A {LABEL=a}\r\nCOMBOBOX B {ADD=x}{ADD=y}\r\n"
                                   "TEST T x {CAPTION=c} y\r\n");
    EXPECT_EQ(TokenGroups(rows[1].tokens), QStringList({"ADD=x", "ADD=y"}));
    EXPECT_EQ(TokenGroups(rows[2].tokens), QStringList({"CAPTION=c"}));
    // A group that is never closed is dropped.
    EXPECT_EQ(TokenGroups("{a}{b"), QStringList({"a"}));
    // An empty line is not skipped but becomes an empty group.
    EXPECT_EQ(TokensFromLines({"ADD=x", "", "DATE"}), "{ADD=x}{}{DATE}");
}
