/*
 * Holds the functions an expression can call, in one table keyed by name. CallBuiltin looks the
 * name up, checks the number of arguments and runs the entry, which converts its Values, computes
 * and wraps the result; bad input is reported as EvalError. Dates travel as date-time values, and
 * a time alone as a fraction of a day.
 */
#include "base/expr/ExprFunctions.h"

#include "base/DelphiFormat.h"
#include "base/expr/FloatPattern.h"

#include <QHash>

#include <cmath>
#include <functional>

namespace expr {

namespace {

using Args = QList<Value>;

// CallBuiltin checks the bounds before run is called, so run may index up to minArgs arguments
// without testing the size.
struct Builtin {
    int minArgs;
    int maxArgs;
    std::function<Value(const Args &)> run;
};

// Forms a report author types or a statement text carries; the first that fits wins.
std::optional<QDateTime> readDateTime(const QString &text,
                                      std::initializer_list<const char *> forms) {
    for (const char *form : forms)
        if (auto moment = ParseDateTime(QLatin1String(form), text.trimmed()))
            return moment;
    return std::nullopt;
}

// Text with a time keeps it, so the result is not always midnight.
Value strToDate(const QString &text) {
    const auto moment =
        readDateTime(text, {"dd.mm.yyyy", "yyyy.mm.dd", "yyyy-mm-dd", "dd.mm.yyyy hh:nn:ss",
                            "yyyy.mm.dd hh:nn:ss", "yyyy-mm-dd hh:nn:ss", "dd.mm.yyyy hh:nn",
                            "yyyy.mm.dd hh:nn", "dd.mm.yy"});
    if (!moment)
        throw EvalError(QStringLiteral("Not a date: '%1'").arg(text));
    return Value::dateTime(*moment);
}

Value strToTime(const QString &text) {
    const auto moment = readDateTime(text, {"hh:nn:ss", "hh:nn", "h:nn:ss", "h:nn"});
    if (!moment)
        throw EvalError(QStringLiteral("Not a time: '%1'").arg(text));
    // The time becomes its share of the 86400000 milliseconds in a day: "12:00" gives 43200000 /
    // 86400000 = 0.5.
    return Value::dateTime(moment->time().msecsSinceStartOfDay() / 86400000.0);
}

// A date-time argument may also be given as its text or as a day count.
QDateTime moment(const Value &v) {
    // Text goes through strToDate, so a time without a date, such as "12:30", is refused with
    // EvalError.
    return v.isText() ? strToDate(v.toText()).toDateTime() : v.toDateTime();
}

// Delphi's Round: halves go to the even neighbour.
double roundHalfEven(double x) {
    const double r = std::round(x);
    // std::round() moves halves away from zero, so they are handled apart: 2.5 gives 2 *
    // round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return r;
}

// Positions count from 1: COPY('abcdef', 3, 2) gives "cd". A start below 1 is moved to 1 without
// shortening the count, and a start past the end gives empty text.
Value copy(const Args &a) {
    const QString s = a[0].toText();
    qint64 start = ToInteger(a[1].toNumber());
    const qint64 count = ToInteger(a[2].toNumber());
    if (start < 1)
        start = 1;
    if (count <= 0 || start > s.size())
        return Value::text(QString());
    // Limiting the count to the text's length keeps a huge value in range for qsizetype.
    return Value::text(s.mid(start - 1, qsizetype(std::min<qint64>(count, s.size()))));
}

} // namespace

// Both operands are made integers first. The quotient is cut toward zero and the remainder takes
// the sign of the dividend: -7 and 3 give -2 and -1.
Value IntegerDivision(const Value &a, const Value &b, bool remainder) {
    const qint64 x = ToInteger(a.toNumber());
    const qint64 y = ToInteger(b.toNumber());
    if (y == 0)
        throw EvalError(QStringLiteral("Division by zero"));
    // The remainder has the same overflow, so both cases are answered here; the quotient is
    // negated as a double, which can hold the result.
    if (y == -1) // INT64_MIN / -1 overflows
        return Value::number(remainder ? 0.0 : -double(x));
    return Value::number(double(remainder ? x % y : x / y));
}

namespace {

// Keys must be in upper case, because the lookups convert the name to upper case before searching.
// The table is built once, on first use.
const QHash<QString, Builtin> &builtins() {
    static const QHash<QString, Builtin> table = {
        {"COPY", {3, 3, copy}},
        {"STRTODATE", {1, 1, [](const Args &a) { return strToDate(a[0].toText()); }}},
        {"STRTOTIME", {1, 1, [](const Args &a) { return strToTime(a[0].toText()); }}},
        {"INT", {1, 1, [](const Args &a) { return Value::number(std::trunc(a[0].toNumber())); }}},
        {"FRAC",
         {1, 1,
          [](const Args &a) {
              const double x = a[0].toNumber();
              // The sign is kept: -2.75 gives -0.75, matching INT, which gives -2.
              return Value::number(x - std::trunc(x));
          }}},
        {"ROUND",
         {1, 1, [](const Args &a) { return Value::number(roundHalfEven(a[0].toNumber())); }}},
        {"STR", {1, 1, [](const Args &a) { return Value::text(a[0].toText()); }}},
        {"MOD", {2, 2, [](const Args &a) { return IntegerDivision(a[0], a[1], true); }}},
        {"AND",
         {2, 2, [](const Args &a) { return Value::boolean(a[0].toBool() && a[1].toBool()); }}},
        {"OR",
         {2, 2, [](const Args &a) { return Value::boolean(a[0].toBool() || a[1].toBool()); }}},
        {"NOT", {1, 1, [](const Args &a) { return Value::boolean(!a[0].toBool()); }}},
        {"FORMATFLOAT",
         {2, 2,
          [](const Args &a) {
              return Value::text(FormatFloatPattern(a[0].toText(), a[1].toNumber()));
          }}},
        {"FORMATDATETIME",
         {2, 2,
          [](const Args &a) { return Value::text(FormatDateTime(a[0].toText(), moment(a[1]))); }}},
        {"DATE",
         {0, 0,
          [](const Args &) {
              // Midnight is set explicitly, so the value carries no time of day, unlike NOW.
              return Value::dateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
          }}},
        {"TIME",
         {0, 0,
          [](const Args &) {
              return Value::dateTime(QTime::currentTime().msecsSinceStartOfDay() / 86400000.0);
          }}},
        {"NOW", {0, 0, [](const Args &) { return Value::dateTime(QDateTime::currentDateTime()); }}},
        {"UPPERCASE", {1, 1, [](const Args &a) { return Value::text(a[0].toText().toUpper()); }}},
        {"LOWERCASE", {1, 1, [](const Args &a) { return Value::text(a[0].toText().toLower()); }}},
        {"TRIM", {1, 1, [](const Args &a) { return Value::text(a[0].toText().trimmed()); }}},
        {"LENGTH",
         {1, 1, [](const Args &a) { return Value::number(double(a[0].toText().size())); }}},
        {"POS",
         {2, 2,
          [](const Args &a) {
              const QString sub = a[0].toText();
              // indexOf() counts from 0 and gives -1 when nothing is found, so adding 1 yields a
              // position from 1, or 0 for absent: 'b' in 'abc' gives 2. Empty text would be found
              // at the start, so it is answered with 0 separately.
              return Value::number(sub.isEmpty() ? 0.0 : double(a[1].toText().indexOf(sub) + 1));
          }}},
        {"DATETOSTR",
         {1, 1,
          [](const Args &a) {
              return Value::text(FormatDateTime(QStringLiteral("dd.mm.yyyy"), moment(a[0])));
          }}},
        {"TIMETOSTR",
         {1, 1,
          [](const Args &a) {
              return Value::text(FormatDateTime(QStringLiteral("hh:nn:ss"), moment(a[0])));
          }}},
        {"STRTOINT",
         {1, 1,
          [](const Args &a) {
              const auto n = ParseInteger(a[0].toText());
              if (!n)
                  throw EvalError(QStringLiteral("Not an integer: '%1'").arg(a[0].toText()));
              // Numbers are held as double, so integers beyond 2^53 may lose their last digits.
              return Value::number(double(*n));
          }}},
        {"STRTOFLOAT",
         {1, 1,
          [](const Args &a) {
              const auto n = ParseFloat(a[0].toText());
              if (!n)
                  throw EvalError(QStringLiteral("Not a number: '%1'").arg(a[0].toText()));
              return Value::number(*n);
          }}},
    };
    return table;
}

} // namespace

// An unknown name gives nullopt rather than an error, so the caller can tell it from a known
// function called wrongly, which throws.
std::optional<Value> CallBuiltin(const QString &name, const QList<Value> &args) {
    const auto it = builtins().constFind(name.toUpper());
    if (it == builtins().constEnd())
        return std::nullopt;
    if (args.size() < it->minArgs || args.size() > it->maxArgs)
        throw EvalError(QStringLiteral("Wrong number of arguments for %1").arg(name.toUpper()));
    return it->run(args);
}

bool IsBuiltinConstant(const QString &name) {
    const auto it = builtins().constFind(name.toUpper());
    // True for names that take no arguments: DATE, TIME and NOW. Their values still change from
    // call to call, so a result must not be kept as fixed.
    return it != builtins().constEnd() && it->maxArgs == 0;
}

} // namespace expr
