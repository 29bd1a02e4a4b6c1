/*
 * Evaluates expression texts and compares the results as text, as numbers or by the error thrown.
 * The tables run in plain mode, where evaluate gets no Resolver and an unknown name is empty. The
 * fixture passes a Resolver that supplies variables and a function; there an unknown name is an
 * error, and a variable's own text is evaluated in turn. Limits on depth, cycles and repeated
 * evaluation are checked as well, since variables can refer to each other.
 */
#include "base/expr/Expression.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace expr;

namespace {

struct Case {
    const char *expression;
    const char *text; // the value as text
};

class PlainMode : public testing::TestWithParam<Case> {};

TEST_P(PlainMode, GivesItsText) {
    const Case c = GetParam();
    // Comparing text also fixes how results are spelled: 7/2 gives "3.5", and a comparison gives
    // "True" or "False".
    EXPECT_EQ(evaluate(QString::fromUtf8(c.expression)).toText(), QString::fromUtf8(c.text))
        << c.expression;
}

// div and mod cut toward zero, so -7 div 2 is -3 and -7 mod 3 is -1. Two texts are joined by '+'
// ('2'+'3' is 23) but become numbers for '-' and '*'. Comparison follows the same split: '10'>9
// compares numbers and is true, '10'>'9' compares characters and is false. 'x'=1 is simply false,
// not an error. "not" binds looser than '=', so not 1=2 means not (1=2). The right side of "and"
// and "or" is skipped once the left side decides, hence no error from 1/0.
INSTANTIATE_TEST_SUITE_P(
    Operators, PlainMode,
    testing::Values(
        Case{"1+2*3", "7"}, Case{"(1+2)*3", "9"}, Case{"7 div 2", "3"}, Case{"-7 div 2", "-3"},
        Case{"7 mod 3", "1"}, Case{"-7 mod 3", "-1"}, Case{"7/2", "3.5"}, Case{"2-3-4", "-5"},
        Case{"--2", "2"}, Case{"'O''Brien'", "O'Brien"}, Case{"''''", "'"}, Case{"'a'+'b'", "ab"},
        // the mixing rule: a text beside a number is read as a number
        Case{"'2'+3", "5"}, Case{"3+'2'", "5"}, Case{"'2'+'3'", "23"}, Case{"'5'-'2'", "3"},
        Case{"'2'*'3'", "6"}, Case{"' 2 '+1", "3"}, Case{"''+1", "1"}, Case{"1.5e2", "150"},
        Case{".5+0", "0.5"}, Case{"1=1", "True"}, Case{"1<>1", "False"}, Case{"'a'<'b'", "True"},
        Case{"'10'>9", "True"}, Case{"'10'>'9'", "False"}, Case{"'x'=1", "False"},
        Case{"2>=2 and 1<=0", "False"}, Case{"1>2 or 3>2", "True"}, Case{"not 1=2", "True"},
        Case{"not 0 and 1", "True"}, Case{"1+1=2 and 'a'<>'b'", "True"}, Case{"AND(1, 0)", "False"},
        Case{"OR(0, 'true')", "True"}, Case{"NOT(0)", "True"}, Case{"MOD(17, 5)", "2"},
        Case{"0 and 1/0", "False"}, Case{"1 or 1/0", "True"}));

// ROUND takes ties to the even number (2.5 gives 2, 3.5 gives 4), but FORMATFLOAT takes them away
// from zero (-1.005 gives -1.01). IF evaluates only the chosen branch, so the 1/0 in the other one
// does no harm. copy counts from 1 and clips at the end of the text. Dates are day numbers: adding
// 0.5 gives noon, and 28.02.2024 to 01.03.2024 is 2 because of the leap day. In the last case the
// first timestamp takes 19 characters and " - " three, so the second begins at 23.
INSTANTIATE_TEST_SUITE_P(
    Functions, PlainMode,
    testing::Values(
        Case{"copy('abcdef',2,3)", "bcd"}, Case{"COPY('abc',0,2)", "ab"},
        Case{"copy('abc',3,10)", "c"}, Case{"copy('abc',4,1)", ""}, Case{"copy('abc',1,-1)", ""},
        Case{"IF(1>0,'yes','no')", "yes"}, Case{"if(0,'yes','no')", "no"},
        Case{"IF('', 1, 2)", "2"}, Case{"IF(1, 'a', 1/0)", "a"}, Case{"INT(-2.7)", "-2"},
        Case{"FRAC(2.25)", "0.25"}, Case{"ROUND(2.5)", "2"}, Case{"ROUND(3.5)", "4"},
        Case{"ROUND(-2.5)", "-2"}, Case{"ROUND(2.6)", "3"}, Case{"STR(1/4)", "0.25"},
        Case{"STR(10)+'x'", "10x"}, Case{"UPPERCASE('цех a')", "ЦЕХ A"},
        Case{"LOWERCASE('ЦЕХ')", "цех"}, Case{"TRIM('  a b  ')", "a b"}, Case{"LENGTH('абв')", "3"},
        Case{"POS('c','abcc')", "3"}, Case{"POS('z','abc')", "0"}, Case{"STRTOINT('$1F')", "31"},
        Case{"STRTOFLOAT('2.50')", "2.5"}, Case{"FORMATFLOAT('0.00', 2.345)", "2.35"},
        Case{"FORMATFLOAT('#,##0.0', 1234567.89)", "1 234 567.9"},
        Case{"FORMATFLOAT('000', 7)", "007"}, Case{"FORMATFLOAT('#.##', 0.5)", ".5"},
        Case{"FORMATFLOAT('0.00', -1.005)", "-1.01"}, Case{"FORMATFLOAT('0;(0)', -3)", "(3)"},
        Case{"FORMATFLOAT('0.0 ''кг''', 12)", "12.0 кг"}, Case{"FORMATFLOAT('', 0.1)", "0.1"},
        Case{"DATETOSTR(STRTODATE('15.01.2024'))", "15.01.2024"},
        Case{"STRTODATE('2024.01.15')", "15.01.2024"},
        Case{"STRTODATE('15.01.2024')+STRTOTIME('08:30')", "15.01.2024 08:30:00"},
        Case{"STRTODATE('01.03.2024')-STRTODATE('28.02.2024')", "2"},
        Case{"STRTODATE('31.12.2023')+1", "01.01.2024"}, Case{"STRTOTIME('23:59:59')", "23:59:59"},
        Case{"STRTODATE('01.02.2024') > STRTODATE('31.01.2024')", "True"},
        Case{"FORMATDATETIME('yyyy.mm.dd hh:nn:ss', STRTODATE('2024-01-15') + 0.5)",
             "2024.01.15 12:00:00"},
        Case{"FORMATDATETIME('dd.mm.yyyy', '2024.01.15 08:00:00')", "15.01.2024"},
        Case{"TIMETOSTR(STRTOTIME('7:05'))", "07:05:00"},
        Case{"copy('2024.01.15 08:00:00 - 2024.01.16 08:00:00',23,19)", "2024.01.16 08:00:00"}));

// Plain mode: names nobody defines are empty, and empty is '' beside text and 0 beside numbers.
INSTANTIATE_TEST_SUITE_P(UnknownNames, PlainMode,
                         testing::Values(Case{"x", ""}, Case{"x+'a'", "a"}, Case{"x+1", "1"},
                                         Case{"x=''", "True"}, Case{"IF(x, 1, 2)", "2"},
                                         Case{"[Дата начала]", ""}, Case{"  ", ""}));

TEST(Expression, TodayAndNowAreDateTimes) {
    EXPECT_EQ(evaluate("DATE").toText(), QDate::currentDate().toString("dd.MM.yyyy"));
    EXPECT_EQ(evaluate("DATE()").type(), Value::Type::DateTime);
    // The whole part of a date-time is the day and the fraction is the time of day, so NOW lies
    // between DATE and DATE+1, and TIME alone stays below 1.
    const double now = evaluate("NOW").toNumber();
    EXPECT_GE(now, evaluate("DATE").toNumber());
    EXPECT_LT(now, evaluate("DATE+1").toNumber());
    EXPECT_LT(evaluate("TIME").toNumber(), 1);
}

TEST(Expression, ErrorsAreReportedNotCrashed) {
    // An unknown function is an error even in plain mode, where an unknown variable is just empty.
    // Some entries fail on their value and not their syntax: 31 February is no date, 1e308*10
    // exceeds the range of a double, and 1e300 fits a double but no 64-bit integer.
    for (const char *bad : {"1/0",
                            "1 div 0",
                            "5 mod 0",
                            "'abc'+1",
                            "1+",
                            "(1",
                            "1)",
                            "'open",
                            "copy('a')",
                            "nosuch(1)",
                            "1 2",
                            "#",
                            "IF(1,2)",
                            "STRTODATE('31.02.2024')",
                            "STRTOINT('1x')",
                            "and",
                            "[unclosed",
                            "1e308*10",
                            "INT(1e300) div 1",
                            "DATETOSTR(1e12)",
                            "not"}) {
        EXPECT_THROW(evaluate(bad), EvalError) << bad;
    }
}

// Depth has to end in an EvalError, as running out of stack would kill the process and could not
// be caught.
TEST(Expression, DeepNestingEndsInAnError) {
    const QString deep = QString(100000, u'(') + "1" + QString(100000, u')');
    EXPECT_THROW(evaluate(deep), EvalError);
    // No brackets here: a long flat chain must hit a limit too, and so must the row of minus signs
    // below.
    QString chain = "1";
    for (int i = 0; i < 100000; ++i)
        chain += "+1";
    EXPECT_THROW(evaluate(chain), EvalError);
    EXPECT_THROW(evaluate(QString(100000, u'-') + "1"), EvalError);
    // The limit must leave room for ordinary nesting; 100 levels still evaluate.
    EXPECT_EQ(evaluate(QString(100, u'(') + "1" + QString(100, u')')).toText(), "1");
}

// Evaluates with a Resolver backed by vars. Its keys must be in upper case, because names are
// turned to upper case before the lookup.
class WithReportVariables : public testing::Test {
  protected:
    Value eval(const QString &text) {
        Resolver r;
        r.variable = [this](const QString &name) -> std::optional<Variable> {
            // Counted before the search, so names that are not found count too.
            ++lookups[name.toUpper()];
            const auto it = vars.constFind(name.toUpper());
            if (it == vars.constEnd())
                return std::nullopt;
            // Hands over the text unevaluated; evaluate parses it as an expression of its own.
            return Variable::expression(*it);
        };
        r.function = [](const QString &name, const QList<Value> &args) -> std::optional<Value> {
            // A wrong number of arguments is answered like an unknown name, with nullopt, which
            // evaluate reports as an error.
            if (name.compare("TWICE", Qt::CaseInsensitive) == 0 && args.size() == 1)
                return Value::number(args[0].toNumber() * 2);
            return std::nullopt;
        };
        return evaluate(text, r);
    }

    QMap<QString, QString> vars;
    QMap<QString, int> lookups;
};

TEST_F(WithReportVariables, VariablesAreExpressionsThemselves) {
    // The value is itself an expression, so a text needs its own quotes inside the string.
    vars["SHOP"] = "'Цех 1'";
    vars["SUM"] = "2+3";
    vars["TOTAL"] = "sum*2";
    vars["NAME"] = "'O''Brien'";
    EXPECT_EQ(eval("shop").toText(), "Цех 1");
    EXPECT_EQ(eval("SUM").toText(), "5");
    // A variable enters as a finished value, not as pasted text: sum is 5, total is 5*2 = 10, and
    // the result is 11. Pasting 2+3*2 would give 8 for total.
    EXPECT_EQ(eval("Total + 1").toText(), "11");
    EXPECT_EQ(eval("NAME").toText(), "O'Brien");
    EXPECT_EQ(eval("twice(total)").toText(), "20");
}

TEST_F(WithReportVariables, UnknownNamesAreErrors) {
    EXPECT_THROW(eval("missing"), EvalError);
    EXPECT_THROW(eval("nosuch(1)"), EvalError);
    // The error must also come through when the unknown name is reached by way of another
    // variable.
    vars["A"] = "missing + 1";
    EXPECT_THROW(eval("A"), EvalError);
}

TEST_F(WithReportVariables, CyclesEndInAnError) {
    vars["A"] = "B+1";
    vars["B"] = "C+1";
    vars["C"] = "a+1";
    vars["SELF"] = "self";
    try {
        eval("A");
        FAIL() << "a cycle must not evaluate";
    } catch (const EvalError &e) {
        // C refers back with a lower-case "a", yet the cycle is recognised and the message shows
        // the name as A.
        EXPECT_EQ(e.text(), "Circular reference: A -> B -> C -> A");
    }
    EXPECT_THROW(eval("self"), EvalError);
}

TEST_F(WithReportVariables, EachVariableIsEvaluatedOncePerCall) {
    // A chain that doubles at every step would take 2^40 evaluations without the cache.
    for (int i = 0; i < 40; ++i)
        vars[QString("V%1").arg(i)] = QString("V%1+V%1").arg(i + 1);
    vars["V40"] = "1";
    // V40 is 1 and each step down doubles it, so V0 is 2^40.
    EXPECT_EQ(eval("V0").toText(), "1099511627776");
    // V0 names V1 twice, but the resolver is asked once: the cache spares the lookup as well as
    // the evaluation.
    EXPECT_EQ(lookups["V1"], 1);
}

TEST_F(WithReportVariables, ErrorsNameTheVariable) {
    vars["BAD"] = "1/0";
    try {
        eval("BAD + 1");
        FAIL();
    } catch (const EvalError &e) {
        // The division stands in BAD's text and not in the caller's, so the message has to say
        // which variable to look at.
        EXPECT_EQ(e.text(), "Division by zero in variable BAD");
    }
}

TEST(Expression, ReadyValuesNeedNoParsing) {
    Resolver r;
    r.variable = [](const QString &name) -> std::optional<Variable> {
        if (name == "FIELD")
            return Variable::value(Value::text("'not an expression"));
        return std::nullopt;
    };
    EXPECT_EQ(evaluate("FIELD", r).toText(), "'not an expression");
}

} // namespace
