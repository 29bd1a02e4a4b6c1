// The bracketed expressions of a text as the designer finds, formats and shows them, the function
// list against the evaluator, and the field lists the text editor offers.
#include "reports/designer/document/TextExpressions.h"
#include "reports/designer/document/QueryTest.h"
#include "tests/reports/designer/DemoPlant.h"

#include "base/expr/ExprFunctions.h"

#include <gtest/gtest.h>

using namespace report;
using namespace report::design;

namespace {

// A span runs from an opening bracket to its matching close, so the nested [WES] stays part of the
// first expression and gets no span of its own. Brackets inside single quotes are plain text. The
// lone bracket that ends the sample has no close and yields nothing, which leaves three spans.
TEST(TextExpressions, SpansNestAndQuotesProtectBrackets) {
    const QString text = "Итого [SUM([WES]) #N#,##0.000] из ['[x]' + A] [NOW #Ddd.mm.yyyy] [";
    const auto spans = ExpressionSpans(text);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].expression, "SUM([WES])");
    EXPECT_EQ(spans[0].formatKind, 'N');
    EXPECT_EQ(spans[0].format, "#,##0.000");
    EXPECT_EQ(text.mid(spans[0].start, spans[0].length), "[SUM([WES]) #N#,##0.000]");
    EXPECT_EQ(spans[1].expression, "'[x]' + A");
    EXPECT_TRUE(spans[1].formatKind.isNull());
    EXPECT_EQ(spans[2].formatKind, 'D');
    // SpanAt points into the list it is given, so that list has to outlive the result. Position 2
    // lies in the plain text before the first bracket, hence null.
    EXPECT_EQ(SpanAt(spans, spans[1].start + 3), &spans[1]);
    EXPECT_EQ(SpanAt(spans, 2), nullptr);
    // A '#' that is not a format mark stays in the expression.
    EXPECT_EQ(ExpressionSpans("[PAGE#]").front().expression, "PAGE#");
}

TEST(TextExpressions, FormatsAreSetReplacedRemovedAndHiddenOnThePage) {
    const QString text = "Вес [WES] кг";
    // Start and length refer to the text the span was found in. Each edit moves them (here the
    // span grows from 5 to 12 characters), so the spans are found again before every WithFormat.
    const QString formatted = WithFormat(text, ExpressionSpans(text).front(), 'N', "0.00");
    EXPECT_EQ(formatted, "Вес [WES #N0.00] кг");
    const QString dated = WithFormat(formatted, ExpressionSpans(formatted).front(), 'D', "hh:nn");
    EXPECT_EQ(dated, "Вес [WES #Dhh:nn] кг");
    // A null kind removes the mark together with the space before it, which gives back the
    // starting text exactly.
    EXPECT_EQ(WithFormat(dated, ExpressionSpans(dated).front(), {}, {}), text);
    EXPECT_EQ(WithoutFormats("[A #N0] и [B] и [C #Ddd]"), "[A] и [B] и [C]");
}

TEST(TextExpressions, EveryListedFunctionIsKnownToTheEngine) {
    // These names are exempt from the CallBuiltin lookup below.
    const QStringList engineOwn = {"SUM",   "COUNT",      "AVG",   "MIN", "MAX",
                                   "PAGE#", "TOTALPAGES", "LINE#", "IF"};
    for (const FunctionInfo &f : ReportFunctions()) {
        EXPECT_TRUE(f.call.startsWith(f.name)) << f.name.toStdString();
        if (engineOwn.contains(f.name))
            continue;
        bool known = true;
        try {
            // An empty result means the name is unknown. A known function may throw for want of
            // arguments; the assignment then does not happen and known stays true.
            known = expr::CallBuiltin(f.name, {}).has_value();
        } catch (const expr::EvalError &) { // known, but wants arguments
        }
        EXPECT_TRUE(known) << f.name.toStdString();
    }
}

TEST(QueryTest, FieldsOfEverySourceAndTheErrorsOfBrokenOnes) {
    fb::Database db;
    db.attach(designtest::DemoPlantParams());
    ReportDefinition def = designtest::SampleDefinition("ShiftReport.frf");
    // Malformed SQL has to end up in the error of its own entry, without stopping the listing of
    // the sources after it.
    def.dataSources.push_back({"Broken", "pFIBDb", "SELECT FROM", ""});
    def.dataSources.push_back({"Host", "pFIBDb", "", ""}); // rows from the host: not listed
    // The SQL is valid, so the expected error comes from the connection name alone.
    def.dataSources.push_back({"Arch", "dsARCH", "SELECT 1 FROM RDB$DATABASE", ""});
    Report r = designtest::ReportOn(db, def);
    r.setVariable("DT", TextLiteral("20250215"));
    const auto list = ListFields(r, def.dataSources);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].fields, QStringList({"NAME", "DESCR", "WES", "WNUM"}));
    EXPECT_TRUE(list[0].error.isEmpty());
    EXPECT_TRUE(list[1].fields.isEmpty());
    EXPECT_FALSE(list[1].error.isEmpty());
    EXPECT_EQ(list[2].error, "Подключение dsARCH не найдено");
    // The shift of 15.02.2025 has rows for every demo module.
    EXPECT_GE(TestQuery(r, def.dataSources, def.dataSources[0]).rows, 5);
    def.dataSources[0].master = "Stat";
    EXPECT_THROW(TestQuery(r, def.dataSources, def.dataSources[0]), Error); // its own master
}

} // namespace
