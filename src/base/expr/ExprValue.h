#pragma once

#include <QDateTime>
#include <QString>

#include "base/Errors.h"

namespace expr {

// Any failure of an expression: bad syntax, a wrong argument, an unknown name, a cycle of
// variables. The message is meant for the report author.
class EvalError : public Error {
  public:
    using Error::Error;
};

// A value of the expression language. Date-times are days since 30.12.1899 with the time of
// day as the fraction, so a date plus a time is a date-time and the difference of two
// date-times is a number of days, as report authors know it.
class Value {
  public:
    enum class Type { Empty, Text, Number, Boolean, DateTime };

    Value() = default;
    static Value text(const QString &text);
    static Value number(double number);
    static Value boolean(bool flag);
    static Value dateTime(double days);
    static Value dateTime(const QDateTime &moment);

    Type type() const { return type_; }
    bool isEmpty() const { return type_ == Type::Empty; }
    bool isText() const { return type_ == Type::Text; }

    // Text: as written. Number: shortest form with ".". Boolean: "True"/"False".
    // Date-time: "dd.mm.yyyy", "hh:nn:ss" or both, leaving out a part that is zero.
    QString toText() const;
    // Empty and blank text read as 0, booleans as 1/0; other text must be a number.
    double toNumber() const;
    // Non-zero numbers are true; text may also be "true"/"false" in any case.
    bool toBool() const;
    QDateTime toDateTime() const;

    bool operator==(const Value &other) const = default;

  private:
    Type type_ = Type::Empty;
    QString text_;
    double number_ = 0; // number, boolean (1/0) or date-time days
};

// Conversions between the day count and calendar moments (no time zone: wall-clock time).
double DaysFromDateTime(const QDateTime &moment);
QDateTime DateTimeFromDays(double days);
// The calendar day and wall-clock time of a day count, without a time zone look-up.
std::pair<QDate, QTime> DateAndTimeFromDays(double days);

// A number that must fit a 64-bit integer (div, mod, INT results used as counts).
qint64 ToInteger(double number);

} // namespace expr
