/*
 * Implements the value type that expressions work on, and its conversions. A value holds a type
 * tag, a text and one double that carries numbers, booleans and day counts alike, so arithmetic
 * can go through toNumber() whatever the type. The number and date factories refuse infinities and
 * NaN through checked(), and the day-count functions further down do the calendar work for
 * toText() and toDateTime().
 */
#include "base/expr/ExprValue.h"

#include "base/DelphiFormat.h"

#include <cmath>

namespace expr {

namespace {

constexpr qint64 kJulianDayOfZero = 2415019; // 30.12.1899
constexpr double kMsecsPerDay = 86400000.0;

// An overflowing product or quotient ends here as an error, so a stored number_ is finite and
// comparisons need not handle NaN.
double checked(double number) {
    if (!std::isfinite(number))
        throw EvalError(QStringLiteral("Number out of range"));
    return number;
}

} // namespace

Value Value::text(const QString &text) {
    Value v;
    v.type_ = Type::Text;
    v.text_ = text;
    return v;
}

Value Value::number(double number) {
    Value v;
    v.type_ = Type::Number;
    v.number_ = checked(number);
    return v;
}

Value Value::boolean(bool flag) {
    Value v;
    v.type_ = Type::Boolean;
    v.number_ = flag ? 1 : 0;
    return v;
}

Value Value::dateTime(double days) {
    Value v;
    v.type_ = Type::DateTime;
    v.number_ = checked(days);
    return v;
}

Value Value::dateTime(const QDateTime &moment) { return dateTime(DaysFromDateTime(moment)); }

QString Value::toText() const {
    switch (type_) {
    case Type::Empty:
        return {};
    case Type::Text:
        return text_;
    case Type::Number:
        return FormatFloat(number_);
    case Type::Boolean:
        return number_ != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Type::DateTime: {
        const QDateTime moment = toDateTime();
        // Day 0 with a time shows the time alone, so 0.5 gives 12:00:00. The value 0 has neither
        // part and falls to the last line as 30.12.1899.
        const bool hasDate = std::floor(number_) != 0;
        const bool hasTime = moment.time() != QTime(0, 0);
        if (hasDate && hasTime)
            return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), moment);
        if (hasTime)
            return FormatDateTime(QStringLiteral("hh:nn:ss"), moment);
        return FormatDateTime(QStringLiteral("dd.mm.yyyy"), moment);
    }
    }
    return {};
}

double Value::toNumber() const {
    if (type_ != Type::Text)
        return number_;
    if (text_.trimmed().isEmpty())
        return 0;
    if (const auto f = ParseFloat(text_))
        return checked(*f);
    if (const auto i = ParseInteger(text_))
        return double(*i);
    throw EvalError(QStringLiteral("Not a number: '%1'").arg(text_));
}

bool Value::toBool() const {
    if (type_ == Type::Text) {
        const QString t = text_.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Blank text is 0 and so false, while a text such as 'abc' throws here.
    return toNumber() != 0;
}

QDateTime Value::toDateTime() const { return DateTimeFromDays(toNumber()); }

double DaysFromDateTime(const QDateTime &moment) {
    return double(moment.date().toJulianDay() - kJulianDayOfZero) +
           moment.time().msecsSinceStartOfDay() / kMsecsPerDay;
}

std::pair<QDate, QTime> DateAndTimeFromDays(double days) {
    // Far beyond any calendar a report shows; keeps the day arithmetic inside qint64.
    if (!std::isfinite(days) || std::fabs(days) > 1e9)
        throw EvalError(QStringLiteral("Date out of range"));
    // floor keeps the time part non-negative before the zero day: -0.25 becomes day -1 plus 0.75,
    // which is 29.12.1899 18:00.
    double whole = std::floor(days);
    qint64 msecs = std::llround((days - whole) * kMsecsPerDay);
    // Rounding can reach a full day, which QTime cannot hold: 1.999999999999 gives 86400000 ms and
    // becomes day 2 at 00:00.
    if (msecs >= qint64(kMsecsPerDay)) {
        whole += 1;
        msecs = 0;
    }
    return {QDate::fromJulianDay(qint64(whole) + kJulianDayOfZero),
            QTime::fromMSecsSinceStartOfDay(int(msecs))};
}

QDateTime DateTimeFromDays(double days) {
    const auto [date, time] = DateAndTimeFromDays(days);
    return QDateTime(date, time, Qt::LocalTime);
}

qint64 ToInteger(double number) {
    // The bound lies just under 2^63 (about 9.223e18); converting a double beyond the qint64 range
    // is undefined.
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
        throw EvalError(QStringLiteral("Number out of range"));
    return qint64(std::trunc(number));
}

} // namespace expr
