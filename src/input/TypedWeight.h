#pragma once

#include "base/Errors.h"

#include <QLocale>
#include <QString>

#include <limits>

// The largest stored weight of each column: STAT.WES is BIGINT, held below where kg × 1000 /
// WMUL as a double stops converting to it; STATHR.WES is INTEGER.
inline constexpr qint64 kShiftWesLargest = 9'000'000'000'000'000'000LL - 1;
inline constexpr qint64 kHourWesLargest = std::numeric_limits<qint32>::max();

// A weight in kg as a user types it, for the shift total, the hourly rows and gravoltctl alike.
// A typo is refused, never guessed: a total silently saved as 0 or negative goes unnoticed.
struct TypedWeight {
    double kg = 0;
    QString refusal; // the user's words; empty when the weight is taken
};

// The text must be a number of `locale` (blanks around it allowed), not negative, and small
// enough that kg × 1000 / WMUL fits a column whose largest value is `largestStored`.
TypedWeight ReadTypedWeight(const QString &text, double wmul, qint64 largestStored,
                            const QLocale &locale = QLocale());

// The refusal of a weight that is a number but negative or too large for the column, as
// ReadTypedWeight words it; empty when it fits.
QString WeightOutOfRange(double kg, double wmul, qint64 largestStored,
                         const QLocale &locale = QLocale());

// A weight in kg as ReadTypedWeight reads it back: the locale's decimal sign, no digit groups.
// precision as QLocale::toString takes it ('g' with QLocale::FloatingPointShortest for the
// shortest form).
QString TypedWeightText(double kg, char format, int precision, const QLocale &locale = QLocale());

// A refused weight where a save was asked for; its text is the refusal.
class WeightRefused : public Error {
  public:
    using Error::Error;
};
