#include "reports/engine/TextTemplate.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// A template as literal text and expressions: "|" between parts, expressions in braces.
QString shape(const report::TextTemplate &t) {
    QStringList parts;
    for (const report::TemplatePart &p : t.parts)
        parts << (p.isExpression ? '{' + p.text + '}' : p.text);
    return parts.join('|');
}

TEST(TextTemplate, BracketsNestQuotesProtectAndUnclosedOpeningsStayText) {
    const std::pair<QString, QString> cases[] = {
        {"a [X] b", "a |{X}| b"},     {"[IF([A]>0, 'x]', ')')]", "{IF([A]>0, 'x]', ')')}"},
        {"[ [X]", "[ |{X}"},                            // the first never closes; the second does
        {"['[' + 1", "['[' + 1"},                       // never closed at all
        {"x ' [Y] '", "x ' |{Y}| '"},                   // quotes outside brackets are literal text
        {"[A] ] [", "{A}| ] ["},      {"[(A]", "[(A]"}, // a parenthesis still open inside
        {"[A)] [B]", "{A}|] |{B}"},                     // a parenthesis closes the bracket as well
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(shape(report::CompileTemplate(text)), expected) << text.toStdString();
}

TEST(TextTemplate, AggregatesAndFormatsAreLiftedOutOfTheirExpression) {
    const report::TextTemplate t = report::CompileTemplate("[SUM([WES], Data1) #N0.00] [COUNT()]");
    ASSERT_EQ(t.aggregates.size(), 2u);
    EXPECT_EQ(t.aggregates[0].argument, "[WES]");
    EXPECT_EQ(t.aggregates[0].band, "Data1");
    EXPECT_EQ(t.parts[0].text, "[" + report::AggregatePlaceholder(0) + "]");
    EXPECT_EQ(t.parts[0].formatKind, QChar('N'));
    EXPECT_EQ(t.parts[0].format, "0.00");
    EXPECT_EQ(t.parts[2].text, "[" + report::AggregatePlaceholder(1) + "]");
}

TEST(TextTemplate, ManyUnclosedOpeningsStayLiteralText) {
    const QString text = QString(100000, '[') + "[X]";
    const report::TextTemplate t = report::CompileTemplate(text);
    ASSERT_EQ(t.parts.size(), 2u); // only the last opening is closed
    EXPECT_EQ(t.parts[0].text, QString(100000, '['));
    EXPECT_EQ(t.parts[1].text, "X");
}

} // namespace
