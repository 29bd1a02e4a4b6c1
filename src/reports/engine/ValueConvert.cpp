/*
 * Carries values between Qt's QVariant and the expression language, and turns an expression value
 * into printed text or a spreadsheet cell. The two conversion functions hold no state and are not
 * exact inverses: a plain date read in goes back out as a date-time. ValueFormat parses its
 * pattern once in the constructor, and both its text and its cell output work from that parsed
 * state.
 */
#include "reports/engine/ValueConvert.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace report {

expr::Value ValueFromVariant(const QVariant &v) {
    // Tested before the type, since a typed null would otherwise convert to 0 or an empty text.
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        // Numbers are held as double, so 64-bit integers beyond 2^53 lose their lowest digits
        // here.
        return expr::Value::number(v.toDouble());
    case QMetaType::Bool:
        return expr::Value::boolean(v.toBool());
    case QMetaType::QDateTime:
        return expr::Value::dateTime(v.toDateTime());
    case QMetaType::QDate:
        return expr::Value::dateTime(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QTime:
        // A time is a fraction of a day with day part 0: 06:00 is 21600000 ms, which gives 0.25.
        return expr::Value::dateTime(v.toTime().msecsSinceStartOfDay() / 86400000.0);
    default:
        return expr::Value::text(v.toString());
    }
}

QVariant VariantFromValue(const expr::Value &v) {
    using T = expr::Value::Type;
    switch (v.type()) {
    case T::Empty:
        return {};
    case T::Text:
        return v.toText();
    case T::Boolean:
        return v.toBool();
    case T::DateTime:
        return v.toDateTime();
    case T::Number: {
        const double n = v.toNumber();
        // Below this bound a double holds whole numbers exactly, so the cast neither rounds nor
        // overflows. 3.0 becomes integer 3 and 2.5 stays a double; NaN fails the first test and
        // infinity the second.
        if (std::trunc(n) == n && std::fabs(n) < 9.0e15)
            return qlonglong(n);
        return n;
    }
    }
    return {};
}

// At most one of the two formats is set. Another kind leaves both empty, and the value's own type
// then decides.
ValueFormat::ValueFormat(QChar kind, const QString &pattern) {
    if (kind == 'N') {
        float_.emplace(pattern);
        spreadsheetPattern_ = float_->spreadsheetPattern();
    } else if (kind == 'D') {
        dateTime_.emplace(pattern);
        spreadsheetPattern_ = dateTime_->spreadsheetPattern();
    }
}

CellValue ValueFormat::cellValue(const expr::Value &v) const {
    using Type = expr::Value::Type;
    CellValue cell;
    if (v.isEmpty())
        return cell;
    // A pattern outranks the value's type: with 'D' even a plain number becomes a date-time cell.
    if (float_ || (!dateTime_ && v.type() == Type::Number)) {
        cell.kind = CellValue::Kind::Number;
    } else if (dateTime_ || v.type() == Type::DateTime) {
        cell.kind = CellValue::Kind::DateTime;
    } else {
        return cell;
    }
    cell.number = v.toNumber();
    cell.format = spreadsheetPattern_;
    if (cell.kind == CellValue::Kind::DateTime && cell.format.isEmpty()) {
        // The look of a date-time's own text: a part that is zero is left out.
        const double day = std::floor(cell.number);
        // 45000.0 shows the date only, 0.5 the time only, 45000.5 both. Exactly 0 counts as a
        // date, because the whole-day test comes first.
        cell.format = day == cell.number ? QStringLiteral("dd.mm.yyyy")
                      : day == 0         ? QStringLiteral("hh:mm:ss")
                                         : QStringLiteral("dd.mm.yyyy hh:mm:ss");
    }
    return cell;
}

QString ValueFormat::format(const expr::Value &v) const {
    if (v.isEmpty())
        return {};
    if (float_)
        return float_->format(v.toNumber());
    if (dateTime_) {
        const auto [date, time] = expr::DateAndTimeFromDays(v.toNumber());
        return dateTime_->format(date, time);
    }
    return v.toText();
}

} // namespace report
